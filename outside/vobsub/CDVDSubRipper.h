// The DVD subtitle ripper: disc search, title sets, the angle choice and the rip on its own thread.
#pragma once

#include <memory>
#include <string>

#include "outside/VobSub.h"
#include "outside/vobsub/CDvdDisc.h"
#include "outside/vobsub/CDvdRipJob.h"
#include "outside/vobsub/CDvdTitleSets.h"

namespace NmVobSub {

class CDVDSubRipper : public NiDll::NiDVDRipper::IDVDSubRipper {
 public:
  CDVDSubRipper();
  ~CDVDSubRipper() override;

  int iSetCallback(IDVDSubRipperCallback* callback) override;
  int iSearchDVD() override;
  int iReserved() override;
  const char* iGetVtsPath() override;
  const wchar_t* iGetDiscName() override;
  int iReadTitleSets() override;
  NiDll::NiDVDRipper::IVtsList* iGetTitleSets() override;
  int iSelectAngle(int vts, int pgc, int angle) override;
  int iSetOutputPath(const char* basePath) override;
  int iStartRipping() override;
  int iStopRipping() override;

  // Ends the rip without a report (the log sink is about to change).
  void Abort();

 private:
  IDVDSubRipperCallback* m_callback = nullptr;
  SDvdFound m_found;
  bool m_hasDisc = false;
  std::unique_ptr<CDvdVtsList> m_titleSets;
  bool m_hasAngle = false;
  SRipPlan m_plan;
  std::string m_outBase;
  std::unique_ptr<CDvdRipJob> m_job;
};

// Ends every rip of the library without a report.
void AbortAllRips();

}  // namespace NmVobSub
