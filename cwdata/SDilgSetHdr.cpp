/*
 * Moves a dialogue set's header between its fields and its XML element. Loading resets the fields,
 * then reads the count and the optional VobS block; saving writes the same children under the same
 * names, so a name changed on one side has to change on the other.
 */
#include "cwdata/SDilgSetHdr.h"

#include <cstring>

#include "base/DbgGlobal.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

void SDilgSetHdr::aReset() {
  DlgCnt = 0;
  hasVobS = false;
  std::memset(VsOP, 0, sizeof(VsOP));
  VsIC = false;
  std::memset(VsCP, 0, sizeof(VsCP));
  VsMW = 0;
}

void SDilgSetHdr::aLoadFromXmlElem(NmXml::IXmlElement* hdr, int code, int* pErrCode) {
  // Clears first, so that a header without a VobS block does not keep picture data from an earlier
  // load.
  aReset();
  CXmlItemUtils::GetChildInt(hdr, "DlgCnt", DlgCnt, true, code, "Cannot get dilg count xml elem!",
                             pErrCode);
  NmXml::IXmlElement* vobs = hdr->FirstChildElement("VobS");
  if (!vobs) return;
  hasVobS = true;
  CXmlItemUtils::GetChildBinary(vobs, "VsOP", VsOP, kPaletteSize, true, code,
                                "Cannot get dilg VobSub OrigPallet!", pErrCode);
  CXmlItemUtils::GetChildBool(vobs, "VsIC", VsIC, true, code, "Cannot get dilg IsVobsubValid!",
                              pErrCode);
  CXmlItemUtils::GetChildBinary(vobs, "VsCP", VsCP, kColoursSize, true, code,
                                "Cannot get dilg VobSub OrigPallet!", pErrCode);
  CXmlItemUtils::GetChildInt(vobs, "VsMW", VsMW, true, code, "Cannot get dilg Vobsub MaxW!",
                             pErrCode);
}

void SDilgSetHdr::aSaveToXmlElem(NmXml::IXmlElement* hdr, const char* func) const {
  if (CXmlItemUtils::AddChildInt(hdr, "DlgCnt", DlgCnt, false, 0, nullptr, nullptr) != 0)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "Cannot save dilg count xml elem!\n");
  // The flag alone decides whether VobS is written, and a later load takes the missing element to
  // mean no VobSub data.
  if (!hasVobS) return;
  NmXml::IXmlElement* vobs = hdr->AddChildElement("VobS");
  if (!vobs) return;
  CXmlItemUtils::AddChildBinary(vobs, "VsOP", VsOP, kPaletteSize, false, 0, nullptr, nullptr);
  CXmlItemUtils::AddChildBool(vobs, "VsIC", VsIC, false, 0, nullptr, nullptr);
  CXmlItemUtils::AddChildBinary(vobs, "VsCP", VsCP, kColoursSize, false, 0, nullptr, nullptr);
  CXmlItemUtils::AddChildInt(vobs, "VsMW", VsMW, false, 0, nullptr, nullptr);
}

}  // namespace NmCwFileV3
