// A reader of the index file Stavik.dat in the one form its writer gives it, straight from the
// bytes into the tree, without a document tree in between. Anything of another form (a comment,
// a character reference, an attribute the writer never writes, an item that lacks a part) makes
// it give up, and the caller reads the file through the XML store as before; what it reads is
// what that reading would give.
#pragma once

#include <QString>
#include <cstddef>
#include <string>

namespace NmStavik {

class CCwIndexStream {
 public:
  // What one courseware item holds, in the order of SIndexEntry.
  struct SCw {
    QString name;
    QString hash;
    bool ndUp[3];
    bool hvNw[4];
    int tm;
  };
  class ISink {
   public:
    virtual void BeginLib(const QString& name) = 0;
    virtual void EndLib() = 0;
    virtual void Cw(const SCw& cw) = 0;
    virtual ~ISink() {}
  };

  // True when the bytes are a whole index of the writer's form; each item went to sink in file
  // order. False at the first byte of another form; the sink may have had a part of the items.
  static bool Read(const char* data, size_t size, ISink* sink);

 private:
  CCwIndexStream(const char* data, size_t size, ISink* sink) : m_p(data), m_End(data + size), m_pSink(sink) {}
  bool Document();
  bool Items(int depth);
  bool Item(int depth);
  bool CwParts(SCw* cw);
  // One attribute after white space: 1 with its name and decoded value; 0 when the tag ends here
  // or no white space comes first; -1 for anything of another form.
  int Attribute(const char** name, size_t* nameLen, std::string* value);
  // The end of a start tag: 1 for "/>", 0 for ">", -1 otherwise.
  int TagEnd();
  bool Literal(const char* text);
  void SkipSpace();
  bool AtSpace() const;

  const char* m_p;
  const char* m_End;
  ISink* m_pSink;
  std::string m_Value;
};

}  // namespace NmStavik
