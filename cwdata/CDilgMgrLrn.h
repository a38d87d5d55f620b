// The learning view of the dialogues: built once from the three files into records of its own;
// several native lines may stand beside one target line, and each target line is linked to its
// history entry for the learner's levels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cwdata/CDilgMgrBase.h"
#include "cwdata/SLrnChangeSet.h"

namespace NmMtrlCommon {
class CVobSubImageFastStretch;
}

namespace NmMtrlIfoV3 {

struct SLrnVobSub {
  bool has = false;
  std::vector<uint8_t> packet;
  int packetLen = 0;
  int dataLen = 0;
};

struct SLrnDilg {
  SLrnDilg();  // 8 random letters as the name

  bool hasTrgt = false;
  bool hasNatv = false;
  int kind = 1;
  int trgtIndex = -1;
  int natvIndex = -1;
  std::string name;
  int beginMs = -1;
  int endMs = -1;
  std::string trgtText;
  SLrnVobSub trgtVobSub;
  std::string natvText;
  SLrnVobSub natvVobSub;
  bool natvSameTimes = false;
  std::string natvName;
  int natvBeginMs = 0;
  int natvEndMs = 0;
  int levels[5] = {0, 0, 0, 0, 0};  // kinds 1, 2, 3, 4 and 6
  bool timesChanged = false;        // this record's times were set since the build
};

// The VobSub block of the two scripts' dialogue-set headers.
struct SLrnPictureHdr {
  bool hasPictures = false;
  uint8_t VsOP[64] = {};
  bool VsIC = false;
  uint8_t VsCP[16] = {};
  int trgtMaxW = 0;
  int natvMaxW = 0;
};

class CDilgMgrLrn : public CDilgMgrBase {
 public:
  CDilgMgrLrn();
  ~CDilgMgrLrn() override;

  const char* iGetDilgTrgtTxt(int i) override;
  const char* iGetDilgNatvTxt(int i) override;
  bool iGetDilgTrgtVobSubExist(int i) override;
  bool iGetDilgNatvVobSubExist(int i) override;
  int iGetDilgTrgtVobSub(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                         double scale) override;
  int iGetDilgNatvVobSub(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                         double scale) override;
  int iGetDilgTrgtVobSubDiff(int i, int maxWidth, int x, uint8_t** pixels, int* width,
                             int* height, double scale) override;
  int iGetDilgNatvVobSubDiff(int i, int maxWidth, int x, uint8_t** pixels, int* width,
                             int* height, double scale) override;
  int iSetDilgDiff(int kind, int i, uint8_t value) override;
  signed char iGetDilgDiff(int kind, int i) override;
  int iGetDilgNatvBeginMs(int i) override;
  int iGetDilgNatvEndMs(int i) override;
  const char* iGetDilgTrgtName(int i) override;
  const char* iGetDilgNatvName(int i) override;
  int iSaveDilgs() override;
  int iUninitDilgs() override;
  int iSetDilgBeginMs(int i, int ms) override;
  int iSetDilgEndMs(int i, int ms) override;
  void iRelinkLevels() override;

  int jBuildDilgs(NmCwFileV3::CDilgTrgt* trgt, NmCwFileV3::CDilgInfoNatv* natv,
                  NmCwFileV3::CDilgInfoPriv* priv) override;
  int jGetDilgCount() override;
  int jGetDilgBeginMs(int i) override;
  int jGetDilgEndMs(int i) override;
  int jGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) override;

  bool aGetTimesChanged() const { return m_bTimesChanged; }
  bool aGetLevelsChanged() const { return m_bLevelsChanged; }

 private:
  bool uCheck(const char* func, int i) { return uCheckIndx(func, i, static_cast<int>(m_Dilgs.size())); }
  static int uLevelSlot(int kind);
  // Per target line, the index of its history entry, or -1.
  std::vector<int> uHistOf();
  // The history's change set, where the levels set are marked (none without a history).
  NmCwFileV3::SLrnChangeSet* uMarks() const;
  // Record i's new times, also on its levels in the change set.
  void uSetTimes(int i, int beginMs, int endMs);
  int uPicture(int i, bool natv, int maxWidth, int x, uint32_t** pixels32, uint8_t** pixels8,
               int* width, int* height, double scale, const char* func);

  bool m_bTimesChanged = false;
  bool m_bLevelsChanged = false;
  std::unique_ptr<SLrnPictureHdr> m_pPicHdr;
  std::vector<std::unique_ptr<SLrnDilg>> m_Dilgs;
  std::unique_ptr<NmMtrlCommon::CVobSubImageFastStretch> m_pDecoder;
};

}  // namespace NmMtrlIfoV3
