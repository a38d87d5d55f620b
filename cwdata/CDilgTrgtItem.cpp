/*
 * Reads and writes one dialogue of the target script as an XML element, together with its VobSub
 * picture and its words. Loading goes from the item down to the packet and the words, and a
 * failure travels back up as a thrown text with the error code in *pErrCode. Saving takes the same
 * path but returns nothing and leaves out optional parts that hold their defaults.
 */
#include "cwdata/CDilgTrgtItem.h"

#include <cstring>

#include "base/CBaseNCodec.h"
#include "base/DbgGlobal.h"
#include "base/RandomName.h"
#include "CwErr.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

// The sizes are checked before anything is changed, so a refused packet leaves the old one whole.
// The data must not point into this object's own bytes, since assign overwrites them before the
// copy.
bool SVobSubPacket::aSet(const uint8_t* data, int packetLen, int dataLen) {
  if (!data || !aSizesValid(packetLen, dataLen)) return false;
  bytes.assign(static_cast<size_t>(packetLen) + 16, 0);
  std::memcpy(bytes.data(), data, static_cast<size_t>(packetLen));
  VPL = packetLen;
  VDL = dataLen;
  has = true;
  return true;
}

void SVobSubPacket::aLoadFromXmlElem(NmXml::IXmlElement* vobs, int code, int* pErrCode) {
  has = true;
  int vpl = 0, vdl = 0;
  CXmlItemUtils::GetAttrInt(vobs, "VPL", vpl, true, code, "Cannot get dilg VobSubPacketLen!",
                            pErrCode);
  CXmlItemUtils::GetAttrInt(vobs, "VDL", vdl, true, code, "Cannot get dilg VobSubDataLen!",
                            pErrCode);
  // The sizes are checked before the allocation and the decoding, which both rely on vpl being
  // from 1 to kMaxPacketLen.
  if (!aSizesValid(vpl, vdl)) {
    if (pErrCode) *pErrCode = code;
    throw "Dilg VobSub packet size out of range!";
  }
  std::string text;
  CXmlItemUtils::GetAttrText(vobs, "VPk", text, true, code, "Cannot get dilg VobSubPacket!",
                             pErrCode);
  // Each character of the text carries 6 bits, so this compares the bytes it can yield with vpl.
  // For a vpl of 100, 134 characters give 804 / 8 = 100 and pass, while 133 give 798 / 8 = 99 and
  // throw.
  if (text.size() * 6 / 8 < static_cast<size_t>(vpl)) {
    if (pErrCode) *pErrCode = code;
    throw "Dilg VobSubPacket shorter than its length!";
  }
  // The decoder is told vpl and not the size of the buffer, which is 16 bytes longer, as in aSet.
  bytes.assign(static_cast<size_t>(vpl) + 16, 0);
  NmUtils::NmHash::DecodeTxt64(text.data(), static_cast<unsigned>(text.size()), bytes.data(),
                               static_cast<unsigned>(vpl));
  VPL = vpl;
  VDL = vdl;
}

void SVobSubPacket::aSaveToXmlElem(NmXml::IXmlElement* vobs) const {
  CXmlItemUtils::SetAttrInt(vobs, "VPL", VPL, false, 0, nullptr, nullptr);
  CXmlItemUtils::SetAttrInt(vobs, "VDL", VDL, false, 0, nullptr, nullptr);
  // Only VPL bytes are written; the zeroed tail is left out and made again on load.
  CXmlItemUtils::SetAttrBinary(vobs, "VPk", bytes.data(), VPL, false, 0, nullptr, nullptr);
}

// Only the name and the string are required; the numbers and ex are read without an error code or
// a text.
void CDilgTrgtItem::SWordItem::aLoadFromXmlElem(NmXml::IXmlElement* elem, int code, int* pErrCode) {
  CXmlItemUtils::GetAttrText(elem, "n", n, true, code, "Cannot get word name xml attr!", pErrCode);
  CXmlItemUtils::GetAttrInt(elem, "bc", bc, false, 0, nullptr, nullptr);
  CXmlItemUtils::GetAttrInt(elem, "ec", ec, false, 0, nullptr, nullptr);
  CXmlItemUtils::GetAttrInt(elem, "cc", cc, false, 0, nullptr, nullptr);
  CXmlItemUtils::GetAttrInt(elem, "b", b, false, 0, nullptr, nullptr);
  CXmlItemUtils::GetAttrInt(elem, "e", e, false, 0, nullptr, nullptr);
  CXmlItemUtils::GetAttrText(elem, "s", s, true, code, "Cannot get word string xml attr!",
                             pErrCode);
  CXmlItemUtils::GetAttrText(elem, "ex", ex, false, 0, nullptr, nullptr);
}

void CDilgTrgtItem::SWordItem::aSaveToXmlElem(NmXml::IXmlElement* elem) const {
  CXmlItemUtils::SetAttrText(elem, "n", n.c_str(), false, 0, nullptr, nullptr);
  const struct {
    const char* name;
    int value;
  } ints[] = {{"bc", bc}, {"ec", ec}, {"cc", cc}, {"b", b}, {"e", e}};
  // -1 is the default of these members and means not set, so it is not written. A value of 0 is a
  // real one and is.
  for (const auto& item : ints)
    if (item.value != -1) CXmlItemUtils::SetAttrInt(elem, item.name, item.value, false, 0, nullptr, nullptr);
  // A failure here is only logged: ex is skipped, and the caller goes on with the next word
  // without being told.
  if (CXmlItemUtils::SetAttrText(elem, "s", s.c_str(), false, 0, nullptr, nullptr) != 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1,
           "NmCwFileV3::CDilgTrgtItem::SWordItem::aSaveToXmlElem",
           "Cannot write to word string xml attr!\n");
    return;
  }
  if (!ex.empty()) CXmlItemUtils::SetAttrText(elem, "ex", ex.c_str(), false, 0, nullptr, nullptr);
}

// The 9 bytes hold the 8 letters and the closing zero. The name is not compared with those of
// other dialogues here, so keeping names unique is up to the owner of the list.
CDilgTrgtItem::CDilgTrgtItem() {
  char buf[9];
  MakeRandomName(buf, sizeof(buf));
  Nm = buf;
}

void CDilgTrgtItem::aLoadFromXmlElem(NmXml::IXmlElement* elem, int* pErrCode) {
  const int code = kCwErr_TrgtFormat;
  // Valid stays false until the last line, so an item whose loading threw can be told by it even
  // though some of its fields are already new. Idx is saved but not read back here.
  Valid = false;
  CXmlItemUtils::GetAttrText(elem, "Nm", Nm, true, code, "Cannot get dilg name xml elem!", pErrCode);
  CXmlItemUtils::GetAttrInt(elem, "BMs", BMs, true, code, "Cannot get dilg beginms xml elem!",
                            pErrCode);
  CXmlItemUtils::GetAttrInt(elem, "EMs", EMs, true, code, "Cannot get dilg endms xml elem!",
                            pErrCode);
  CXmlItemUtils::GetAttrBool(elem, "bC", bC, false, 0, nullptr, nullptr);
  CXmlItemUtils::GetAttrBool(elem, "bS", bS, false, 0, nullptr, nullptr);
  CXmlItemUtils::GetAttrText(elem, "Txt", Txt, true, code, "Cannot get dilg trgttext xml elem!",
                             pErrCode);
  CXmlItemUtils::GetAttrText(elem, "c", c, false, 0, nullptr, nullptr);
  CXmlItemUtils::GetAttrText(elem, "r", r, false, 0, nullptr, nullptr);
  NmXml::IXmlElement* vobs = elem->FirstChildElement("VobS");
  if (vobs)
    VobS.aLoadFromXmlElem(vobs, code, pErrCode);
  else
    VobS.aClear();
  Words.clear();
  for (NmXml::IXmlElement* w = elem->FirstChildElement("w"); w; w = w->NextSiblingElement("w")) {
    SWordItem word;
    try {
      word.aLoadFromXmlElem(w, code, pErrCode);
    } catch (const char* text) {
      // The exact cause goes to the log here, and the caller gets only the general text thrown
      // below.
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, "NmCwFileV3::CDilgTrgtItem::aLoadFromXmlElem",
             "%s\n", text);
      if (pErrCode) *pErrCode = code;
      throw "Load word info from xml elem error!\n";
    }
    // emplace keeps the first of two words with the same name; a later one is dropped without an
    // error.
    Words.emplace(word.n, word);
  }
  Valid = true;
}

void CDilgTrgtItem::aSaveToXmlElem(NmXml::IXmlElement* elem) const {
  CXmlItemUtils::SetAttrInt(elem, "Idx", Idx, false, 0, nullptr, nullptr);
  CXmlItemUtils::SetAttrText(elem, "Nm", Nm.c_str(), false, 0, nullptr, nullptr);
  CXmlItemUtils::SetAttrInt(elem, "BMs", BMs, false, 0, nullptr, nullptr);
  CXmlItemUtils::SetAttrInt(elem, "EMs", EMs, false, 0, nullptr, nullptr);
  if (bC) CXmlItemUtils::SetAttrBool(elem, "bC", true, false, 0, nullptr, nullptr);
  if (bS) CXmlItemUtils::SetAttrBool(elem, "bS", true, false, 0, nullptr, nullptr);
  CXmlItemUtils::SetAttrText(elem, "Txt", Txt.c_str(), false, 0, nullptr, nullptr);
  if (!r.empty()) CXmlItemUtils::SetAttrText(elem, "r", r.c_str(), false, 0, nullptr, nullptr);
  if (!c.empty()) CXmlItemUtils::SetAttrText(elem, "c", c.c_str(), false, 0, nullptr, nullptr);
  // The test asks for real bytes as well as the has flag, so an item marked as having a picture
  // but with VPL 0 gets no VobS element.
  if (VobS.aIsPresent()) {
    NmXml::IXmlElement* vobs = elem->AddChildElement("VobS");
    if (vobs) VobS.aSaveToXmlElem(vobs);
  }
  for (const auto& entry : Words) {
    NmXml::IXmlElement* w = elem->AddChildElement("w");
    if (w) entry.second.aSaveToXmlElem(w);
  }
}

}  // namespace NmCwFileV3
