#include "export/WriteLrc.h"

#include "base/DbgGlobal.h"

namespace NmExptMp3 {
namespace NsExptTxt {

std::string LrcStamp(int ms) {
  const int seconds = ms / 1000;
  const int minutes = seconds / 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, minutes > 99 ? "[%d:%02d.%02d]" : "[%02d:%02d.%02d]", minutes,
                seconds - minutes * 60, (ms - seconds * 1000) / 10);
  return buf;
}

int CWriteLrc::aOpen(const char* path) {
  if (m_pFile) aClose();
  m_pFile = path ? std::fopen(path, "wb") : nullptr;
  if (!m_pFile) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, "NmExptMp3::NsExptTxt::CWriteLrc::aOpen",
           "Can't create lrc file.\n");
    return -1;
  }
  static const unsigned char kBom[3] = {0xEF, 0xBB, 0xBF};
  if (std::fwrite(kBom, 1, 3, m_pFile) != 3) return -1;
  return 0;
}

int CWriteLrc::aWriteLine(int ms, const char* text) {
  if (!m_pFile) return -1;
  std::string line = LrcStamp(ms);
  // A line break of any kind (LF, CR LF, CR) becomes one blank: an LRC line is one line.
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r' && p[1] == '\n') ++p;
    line += *p == '\n' || *p == '\r' ? ' ' : *p;
  }
  line += "\r\n";
  return std::fwrite(line.data(), 1, line.size(), m_pFile) == line.size() ? 0 : -1;
}

int CWriteLrc::aClose() {
  if (!m_pFile) return 0;
  const bool ok = std::fflush(m_pFile) == 0 && !std::ferror(m_pFile);
  const bool closed = std::fclose(m_pFile) == 0;
  m_pFile = nullptr;
  return ok && closed ? 0 : -1;
}

}  // namespace NsExptTxt
}  // namespace NmExptMp3
