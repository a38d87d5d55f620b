// The dialogue set of the target script (element Body/"DilgSet" of the .mt1).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cwdata/CDilgId.h"

#include "cwdata/CDilgTrgtItem.h"
#include "cwdata/SDilgSetHdr.h"

namespace NmMtrlCommon {
class CVobSubImageFastStretch;
class CVobSubImgGetW;
}  // namespace NmMtrlCommon

namespace NmCwFileV3 {

class CWordNameRegistry;

struct STrgtDilgInfoHdr : SDilgSetHdr {};

class CDilgTrgt {
 public:
  explicit CDilgTrgt(CWordNameRegistry* wordNames = nullptr);
  virtual ~CDilgTrgt();
  CDilgTrgt(const CDilgTrgt&) = delete;
  CDilgTrgt& operator=(const CDilgTrgt&) = delete;

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);

  int aInitDilgs(int n);
  int aAppendDilg();
  int aInsDilg(int i, int beginMs, int endMs);
  int aDelDilg(int i);
  // count new dialogues at i, each with a unique name; their times from the arrays (-1 where an
  // array is null).
  int aInsDilgs(int i, int count, const int* beginMs, const int* endMs);
  // Takes the dialogues at the ascending indices out of the set, names and all; aPutDilgs puts
  // dialogues taken out back at their indices (ascending, each counted in the set it makes).
  std::vector<std::unique_ptr<CDilgTrgtItem>> aTakeDilgs(const std::vector<int>& indices);
  void aPutDilgs(const std::vector<int>& indices, std::vector<std::unique_ptr<CDilgTrgtItem>>& items);
  void aClear();
  void aReset();

  int aSetVobSubHdr(bool VsIC, const uint8_t* palette64, const uint8_t* colours16);
  int aGetVobSubHdr(bool* hasVobS, const uint8_t** palette64, bool* VsIC,
                    const uint8_t** colours16) const;
  int aGetVobSubMaxW() const { return m_Hdr.VsMW; }
  const STrgtDilgInfoHdr& aGetHdr() const { return m_Hdr; }
  int aGetDilgCount() const { return static_cast<int>(m_List.size()); }
  int aGetDilgVobSubImage(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                          double scale);

  bool aGetIsChanged() const { return m_bChanged; }
  void aSetChanged(bool changed) { m_bChanged = changed; }
  bool aGetIsLoaded() const { return m_bLoaded; }
  bool aGetIsCreating() const { return m_bCreating; }

  bool aGetDilgIsValid(int i) const;
  const char* aGetDilgName(int i) const;
  // The name as the file keeps it (control characters left out), made unique as a new
  // dialogue's name is when another dialogue has it.
  int aSetDilgName(int i, const char* name);
  int aGetDilgBeginMs(int i) const;
  int aSetDilgBeginMs(int i, int ms);
  int aGetDilgEndMs(int i) const;
  int aSetDilgEndMs(int i, int ms);
  const char* aGetDilgOrigTxt(int i) const;
  int aSetDilgOrigTxt(int i, const char* text);
  const char* aGetDilgRole(int i) const;
  int aSetDilgRole(int i, const char* role);
  const char* aGetDilgComment(int i) const;
  int aSetDilgComment(int i, const char* comment);
  int aSetVobSubPacket(int i, const uint8_t* bytes, int packetLen, int dataLen);
  int aGetVobSubPacket(int i, bool* exists, const uint8_t** bytes, int* packetLen,
                       int* dataLen) const;
  bool aGetItemVobSubExist(int i) const;
  int aSetItemVobSubExist(int i, bool exists);
  std::string aAddWord(int i);
  int aSetWordStr(int i, const char* wordName, const char* text);
  // The dialogue itself, for readers that need every field; null for a bad index.
  const CDilgTrgtItem* aGetDilgItem(int i) const;

  // A line has a name of name's written form (CDilgId: one dialogue to the history).
  bool aHasName(const std::string& name) const { return m_Names.count(CDilgId::aWrittenName(name)) != 0; }

 private:
  bool uIndxOk(int i) const { return m_bLoaded && i >= 0 && i < aGetDilgCount(); }
  bool uCheck(int i, const char* func) const;
  bool uCheckShort(int i, const char* func) const;
  void uMakeNameUnique(CDilgTrgtItem* item);
  void uNameRepeats();
  void uForgetName(const CDilgTrgtItem* item);

  STrgtDilgInfoHdr m_Hdr;
  std::vector<std::unique_ptr<CDilgTrgtItem>> m_List;
  // Each line by its name's written form: two names of one form would share a history entry.
  std::map<std::string, CDilgTrgtItem*> m_Names;
  bool m_bChanged = false;
  bool m_bLoaded = false;
  bool m_bCreating = false;
  std::unique_ptr<NmMtrlCommon::CVobSubImageFastStretch> m_pDecoder;
  std::unique_ptr<NmMtrlCommon::CVobSubImgGetW> m_pWidthMeter;
  bool m_bDecoderReady = false;
  CWordNameRegistry* m_pWordNames;
};

}  // namespace NmCwFileV3
