#include "outside/Audio/CAudioSplitter.h"

#include <fcntl.h>
#include <ogg/ogg.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/DbgGlobal.h"
#include "outside/Audio/AudioUtil.h"
#include "outside/Audio/COggVorbisReader.h"
#include "platform/FsCall.h"
#include "platform/FolderChecks.h"
#include "platform/PlatformDir.h"
#include "platform/PlatformFile.h"

namespace NmAudio {

using namespace NiDll::NiAudioDll;
using NiDll::NiAudioSplitter::ICmprAudioSource;

namespace {

// Writes an Ogg stream page by page into a file through the file layer; remembers the first
// failure.
class COggFileWriter {
 public:
  COggFileWriter(int fd, int serial) : m_fd(fd) { ogg_stream_init(&m_os, serial); }
  ~COggFileWriter() { ogg_stream_clear(&m_os); }

  void Put(const std::vector<unsigned char>& data, bool bos, bool eos, int64_t granule) {
    ogg_packet op;
    op.packet = const_cast<unsigned char*>(data.data());
    op.bytes = static_cast<long>(data.size());
    op.b_o_s = bos ? 1 : 0;
    op.e_o_s = eos ? 1 : 0;
    op.granulepos = granule;
    op.packetno = m_packetNo++;
    ogg_stream_packetin(&m_os, &op);
    ogg_page page;
    while (ogg_stream_pageout(&m_os, &page))
      WritePage(page);
  }
  void Flush() {
    ogg_page page;
    while (ogg_stream_flush(&m_os, &page))
      WritePage(page);
  }
  // 0, or the error of the first write that failed.
  int Error() const { return m_err; }

 private:
  // A page in one write: its header and body side by side.
  void WritePage(const ogg_page& page) {
    if (m_err) return;
    m_page.assign(page.header, page.header + page.header_len);
    m_page.insert(m_page.end(), page.body, page.body + page.body_len);
    m_err = NmPlatform::FsWriteAll(m_fd, m_page.data(), m_page.size());
  }

  int m_fd;
  ogg_stream_state m_os;
  std::vector<unsigned char> m_page;
  int64_t m_packetNo = 0;
  int m_err = 0;
};

// Everything flushed to the disk and closed: 0, or the first error.
int CloseFlushed(int fd, int err) {
  if (!err) err = -NmPlatform::FsSync(fd);
  const int closed = -NmPlatform::FsClose(fd);
  return err ? err : closed;
}

}  // namespace

int CAudioSplitter::Init() { return 0; }

int CAudioSplitter::Uninit() { return Close(); }

int CAudioSplitter::Open(ICmprAudioSource* source) {
  std::lock_guard<std::mutex> g(m_lock);
  m_src = nullptr;
  if (!source)
    return kAudioDecoderErr_NotOpened;
  COggVorbisReader reader;
  if (!reader.Start(source)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioSplitter::Open",
           "the source is not Ogg Vorbis\n");
    return kAudioDecoderErr_Unsupported;
  }
  m_src = source;
  return 0;
}

int CAudioSplitter::Close() {
  std::lock_guard<std::mutex> g(m_lock);
  m_src = nullptr;
  return 0;
}

int CAudioSplitter::Split(double begin, double end, const wchar_t* outPath, double* realBegin,
                          double* realLength) {
  std::lock_guard<std::mutex> g(m_lock);
  if (realBegin)
    *realBegin = begin > 0.0 ? begin : 0.0;
  if (realLength)
    *realLength = 0.0;
  if (!m_src)
    return kAudioDecoderErr_NotOpened;
  const std::string path = WidePath(outPath);
  if (path.empty() || !(end > begin))
    return kAudioDecoderErr_Unknown;
  if (!(begin > 0.0))
    begin = 0.0;

  COggVorbisReader reader;
  if (!reader.Start(m_src))
    return kAudioDecoderErr_Unsupported;
  const double rate = reader.Rate();
  const double b = begin * rate, e = end * rate;

  // The cut starts with the last packet whose output ends at or before the begin: a decoder
  // uses it only to prime, so the file's first sample is the one after it.
  COggVorbisReader::SPacket first, next;
  bool haveNext = false;
  if (reader.Next(first)) {
    while (reader.Next(next)) {
      if (static_cast<double>(next.end) > b) {
        haveNext = true;
        break;
      }
      first.data.swap(next.data);
      first.end = next.end;
    }
  }
  if (!haveNext) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioSplitter::Split",
           "nothing to cut between %.3f and %.3f\n", begin, end);
    return kAudioDecoderErr_Unknown;
  }

  // A new file: whatever stands at the name (a link, a FIFO) is replaced, never written through.
  const std::string temp = path + ".part";
  int fd = NmPlatform::CreateFreshFile(temp);
  int openErr = fd < 0 ? -fd : 0;
  const size_t slash = path.find_last_of('/');
  if (fd < 0 && openErr == ENOENT && slash != std::string::npos && slash > 0) {
    NmPlatform::MakeFolders(path.substr(0, slash));
    fd = NmPlatform::CreateFreshFile(temp);
    openErr = fd < 0 ? -fd : 0;
  }
  if (fd < 0) {
    const int err = openErr;
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioSplitter::Split",
           "cannot create %s\n", temp.c_str());
    return err > 0 && err < 0x10000 ? kAudioDecoderErr_System + err : kAudioDecoderErr_Unknown;
  }
  const int64_t base = first.end;
  int64_t last = base;
  int err = 0;
  {
    COggFileWriter out(fd, reader.Serial());
    const auto& headers = reader.Headers();
    out.Put(headers[0], true, false, 0);
    out.Flush();
    out.Put(headers[1], false, false, 0);
    out.Put(headers[2], false, false, 0);
    out.Flush();
    // Write each packet once the next one is known, so the last one carries the end flag.
    std::vector<unsigned char> pending;
    pending.swap(first.data);
    int64_t pendingEnd = first.end;
    bool more = true;
    while (more) {
      const bool stop = static_cast<double>(next.end) >= e;
      out.Put(pending, false, false, pendingEnd - base);
      pending.swap(next.data);
      pendingEnd = next.end;
      more = !stop && reader.Next(next);
    }
    out.Put(pending, false, true, pendingEnd - base);
    out.Flush();
    last = pendingEnd;
    err = out.Error();
  }
  // Only a cut that is on the disk is renamed into place, and only a rename on the disk counts.
  err = CloseFlushed(fd, err);
  if (!err) err = -NmPlatform::FsRenameAt(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str());
  if (!err) err = NmPlatform::SyncFolderError(NmPlatform::FolderOf(path));
  if (err) {
    NmPlatform::RemoveFileError(temp);
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Aud, 1, "NmAudio::CAudioSplitter::Split",
           "cannot write %s: %s\n", path.c_str(), NmPlatform::SystemErrorText(err).c_str());
    return err > 0 && err < 0x10000 ? kAudioDecoderErr_System + err : kAudioDecoderErr_Unknown;
  }
  if (realBegin)
    *realBegin = static_cast<double>(base) / rate;
  if (realLength)
    *realLength = static_cast<double>(last - base) / rate;
  return 0;
}

}  // namespace NmAudio
