// Option texts: merging a parsed text into the option table, placing values into a tree for
// writing, and reading and safely replacing the option file.
#pragma once

#include <istream>
#include <map>
#include <sstream>
#include <string>

#include "options/json/JsonElements.h"
#include "options/mrv/MrvException.h"
#include "options/mrv/OptionValue.h"

namespace mrv {

// Key to owned value, ordered by plain byte comparison of the keys.
typedef std::map<std::string, COptionValue*> OptionTable;

MRV_DECLARE_ABSTRACT_ERROR(OptionJsonValueError, Exception);
MRV_DECLARE_ERROR(OptionJsonValueArray, OptionJsonValueError, "options/value/array");
MRV_DECLARE_ERROR(OptionJsonValueNull, OptionJsonValueError, "options/value");

// Turns a parsed option text into option values. A member that cannot be merged (a value of
// another kind than the option already held, a null, a bad list) is logged and skipped; the
// members after it are still merged.
class ConfigVisitor : public json::ConstVisitor {
 public:
  ConfigVisitor(OptionTable& table, const std::string& path);

  void Visit(const json::Null& null) override;
  void Visit(const json::Boolean& boolean) override;
  void Visit(const json::String& string) override;
  void Visit(const json::Number& number) override;
  void Visit(const json::Object& object) override;
  void Visit(const json::Array& array) override;

  // Number of members skipped because of an error, this visitor and its children.
  int SkippedCount() const { return m_nSkipped; }

 private:
  // Takes ownership of the value.
  void StoreValue(COptionValue* value);

  OptionTable& m_Table;
  std::string m_sName;  // the path framed by slashes
  int m_nSkipped = 0;
};

// Walks one level of the key into an object tree (used by COptionMgr::aPutOption).
class PutOptionVisitor : public json::Visitor {
 public:
  PutOptionVisitor(const std::string& path, const json::UnknownElement& value) : m_sPath(path), m_Value(value) {}

  void Visit(json::Null&) override {}
  void Visit(json::Boolean&) override {}
  void Visit(json::String&) override {}
  void Visit(json::Number&) override {}
  void Visit(json::Object& object) override;
  void Visit(json::Array&) override {}

  bool m_bResult = false;

 private:
  const std::string& m_sPath;
  const json::UnknownElement& m_Value;
};

namespace io {

MRV_DECLARE_ABSTRACT_ERROR(IOError, Exception);
MRV_DECLARE_ERROR(IOFatal, IOError, "io/fatal");

// A file that could not be read: the error number of the read, a short read as EIO.
class IORead : public IOError {
 public:
  IORead(const std::string& message, int err) : IOError(message), m_nErr(err) {}
  const char* GetName() const override { return "io/read"; }
  ::mrv::Exception* Copy() const override { return new IORead(*this); }
  int Error() const { return m_nErr; }

 private:
  int m_nErr;
};

// The file's content with CR LF read as LF; the caller owns the stream. A read that fails is
// tried once more; when that fails too, IORead.
std::istream* Open(const std::string& path);

// Writing a file safely: the text goes to a temporary file of this save's own beside the file,
// which replaces it in Close only when it was written, flushed and closed without error. Without
// Close the file is untouched. A path that is a symbolic link saves the file the link leads to,
// with the temporary beside that file.
class Save {
 public:
  Save(const std::string& path, bool binary);
  ~Save();
  Save(const Save&) = delete;
  Save& operator=(const Save&) = delete;

  std::ostream& Stream() { return m_Stream; }
  // Throws IOFatal (or an access error) when the file could not be replaced; the old file
  // then keeps its content.
  void Close();

 private:
  std::string m_sPath;
  std::ostringstream m_Stream;
  bool m_bClosed = false;
};

}  // namespace io

namespace util {

// The path up to and including its last "/" (else its last backslash); "." without either.
std::string ParentDir(const std::string& path);

}  // namespace util
}  // namespace mrv
