#include "outside/vobsub/CDVDSubRipper.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "base/DbgGlobal.h"
#include "platform/PlatformFile.h"

namespace NmVobSub {

using namespace NiDll::NiDVDRipper;

namespace {

std::mutex g_rippersMutex;
std::set<CDVDSubRipper*> g_rippers;

const char kFunc[] = "NmVobSub::CDVDSubRipper";

}  // namespace

void AbortAllRips() {
  std::lock_guard<std::mutex> lock(g_rippersMutex);
  for (CDVDSubRipper* r : g_rippers) r->Abort();
}

CDVDSubRipper::CDVDSubRipper() : m_titleSets(new CDvdVtsList()) {
  std::lock_guard<std::mutex> lock(g_rippersMutex);
  g_rippers.insert(this);
}

CDVDSubRipper::~CDVDSubRipper() {
  {
    std::lock_guard<std::mutex> lock(g_rippersMutex);
    g_rippers.erase(this);
  }
  m_job.reset();  // stops a rip without a report
}

void CDVDSubRipper::Abort() {
  if (m_job) m_job->Stop();
}

int CDVDSubRipper::iSetCallback(IDVDSubRipperCallback* callback) {
  m_callback = callback;
  return 0;
}

int CDVDSubRipper::iSearchDVD() {
  m_hasDisc = false;
  const int r = SearchDvd(&m_found);
  if (r != 0) {
    m_found = SDvdFound();
    return r;
  }
  m_hasDisc = true;
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_DvR, 1, kFunc, "DVD-Video found at %s\n", m_found.vtsPath.c_str());
  return 0;
}

int CDVDSubRipper::iReserved() { return 0; }

const char* CDVDSubRipper::iGetVtsPath() { return m_found.vtsPath.c_str(); }

const wchar_t* CDVDSubRipper::iGetDiscName() { return m_found.name.c_str(); }

int CDVDSubRipper::iReadTitleSets() {
  if (!m_hasDisc) return kDVDRipErr_NoVtsPath;
  std::unique_ptr<CDvdVtsList> list(new CDvdVtsList());
  const int r = ReadDvdTitleSets(m_found.openPath, list.get());
  if (r != 0) return r;  // the earlier tree stays
  m_titleSets = std::move(list);
  m_hasAngle = false;
  return 0;
}

IVtsList* CDVDSubRipper::iGetTitleSets() { return m_titleSets.get(); }

int CDVDSubRipper::iSelectAngle(int vts, int pgc, int angle) {
  if (!m_hasDisc) return kDVDRipErr_NoVtsPath;
  if (vts < 0 || vts >= m_titleSets->iGetCount()) return kDVDRipErr_BadPgc;
  CDvdVts& v = m_titleSets->items[static_cast<size_t>(vts)];
  if (pgc < 0 || pgc >= v.iGetCount()) return kDVDRipErr_BadPgc;
  CDvdPgc& p = v.pgcs[static_cast<size_t>(pgc)];
  if (angle < 0 || angle >= p.iGetCount()) return kDVDRipErr_BadAngle;
  const CDvdAngle& a = p.angles[static_cast<size_t>(angle)];
  if (a.cells.empty()) return kDVDRipErr_NoCell;
  m_plan = SRipPlan();
  m_plan.openPath = m_found.openPath;
  m_plan.vtsNumber = v.number;
  m_plan.width = v.width;
  m_plan.height = v.height;
  m_plan.cells = a.cells;
  m_plan.subStreams = p.subStreams;
  std::copy(p.paletteYCrCb, p.paletteYCrCb + 16, m_plan.paletteYCrCb);
  m_hasAngle = true;
  return 0;
}

int CDVDSubRipper::iSetOutputPath(const char* basePath) {
  m_outBase = basePath ? NmPlatform::ToFsPath(basePath) : std::string();
  return 0;
}

int CDVDSubRipper::iStartRipping() {
  if (m_job) {
    if (!m_job->Done()) return kDVDRipErr_Bug;  // a rip still runs
    m_job.reset();  // joins a thread that is just returning from its final report
  }
  int refusal = 0;
  if (!m_hasAngle)
    refusal = kDVDRipErr_NoCell;
  else if (m_plan.subStreams.empty())
    refusal = kDVDRipErr_NoSubtitle;
  else if (m_outBase.empty())
    refusal = kDVDRipErr_OpenAudio;
  if (refusal != 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_DvR, 1, kFunc, "Ripping refused: 0x%x\n", refusal);
    if (m_callback) m_callback->OnError(refusal);
    return refusal;
  }
  SRipPlan plan = m_plan;
  plan.outBase = m_outBase;
  m_job.reset(new CDvdRipJob(plan, m_callback));
  m_job->Start();
  return 0;
}

int CDVDSubRipper::iStopRipping() {
  if (!m_job) return 0;
  const bool unreported = m_job->Stop();
  m_job.reset();
  if (unreported && m_callback) m_callback->OnError(kDVDRipErr_Ready);
  return 0;
}

}  // namespace NmVobSub
