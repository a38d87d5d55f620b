/*
 * Turns timed texts into LRC bytes, gathers them in m_Pending and hands them to a replace file in
 * blocks. aOpen must succeed before aWriteLine can add lines, and aClose writes the remainder
 * before it commits. A failed write or commit leaves its reason in m_Err.
 */
#include "export/WriteLrc.h"

#include <cstdio>

#include "base/DbgGlobal.h"
#include "platform/PlatformFile.h"

namespace NmExptMp3 {
namespace NsExptTxt {

namespace {
// Lines are handed to the file in blocks of about this size.
const size_t kBlockBytes = 64 * 1024;
}  // namespace

// Hundredths are cut, not rounded: 83456 ms is 83 seconds and 1 minute, which gives "[01:23.45]".
std::string LrcStamp(int ms) {
  const int seconds = ms / 1000;
  const int minutes = seconds / 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, minutes > 99 ? "[%d:%02d.%02d]" : "[%02d:%02d.%02d]", minutes,
                seconds - minutes * 60, (ms - seconds * 1000) / 10);
  return buf;
}

CWriteLrc::CWriteLrc() = default;
CWriteLrc::~CWriteLrc() = default;

int CWriteLrc::aOpen(const char* path, const std::string& tmp) {
  // Runs before path is looked at, so a null path also drops the earlier file and returns -1.
  aDiscard();
  m_Err = 0;
  if (path) {
    m_pFile.reset(tmp.empty() ? new NmPlatform::CReplaceFile(path) : new NmPlatform::CReplaceFile(path, tmp));
    if (!m_pFile->Ok()) {
      m_Err = m_pFile->Error();
      m_pFile.reset();
    }
  }
  if (!m_pFile) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, "NmExptMp3::NsExptTxt::CWriteLrc::aOpen",
           "Can't create lrc file.\n");
    return -1;
  }
  m_Pending = "\xEF\xBB\xBF";
  return 0;
}

bool CWriteLrc::uWritePending() {
  if (!m_pFile) return false;
  if (!m_pFile->Write(m_Pending.data(), m_Pending.size())) {
    m_Err = m_pFile->Error();
    return false;
  }
  m_Pending.clear();
  return true;
}

int CWriteLrc::aWriteLine(int ms, const char* text) {
  if (!m_pFile || !m_pFile->Ok()) return -1;
  m_Pending += LrcStamp(ms);
  // A line break of any kind (LF, CR LF, CR) becomes one blank: an LRC line is one line.
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r' && p[1] == '\n') ++p;
    m_Pending += *p == '\n' || *p == '\r' ? ' ' : *p;
  }
  m_Pending += "\r\n";
  // Below the block size nothing is written yet, so a write error can surface some lines later or
  // in aClose.
  return m_Pending.size() < kBlockBytes || uWritePending() ? 0 : -1;
}

int CWriteLrc::aClose() {
  if (!m_pFile) return 0;
  bool ok = uWritePending();
  if (!m_pFile->Commit()) {
    // Commit is tried even after a failed write, but its error must not cover the first one.
    if (ok) m_Err = m_pFile->Error();
    ok = false;
  }
  m_pFile.reset();
  m_Pending.clear();
  return ok ? 0 : -1;
}

void CWriteLrc::aDiscard() {
  m_pFile.reset();
  m_Pending.clear();
}

}  // namespace NsExptTxt
}  // namespace NmExptMp3
