/*
 * Converts one audio stream of a media file to an Ogg Vorbis file on a worker thread. The setters
 * store settings under m_ctl; iStart copies them into an STranscodeJob, has Prepare open the
 * source, the temporary file, the writer and the converter, and hands the job to Run. Convert then
 * pulls decoded frames, converts them straight into the writer's buffer and renames the temporary
 * file to the output name once it is complete. Callers and the worker share m_stopRequested,
 * m_finished and m_progress, all atomic. A registry of live objects lets StopAllTranscoders reach
 * them.
 */
#include "outside/Vandrel/CAudioTranscoder.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <set>

#include "base/DbgGlobal.h"
#include "outside/Vandrel/CMediaSource.h"
#include "outside/Vandrel/COggVorbisWriter.h"
#include "outside/Vandrel/CPcmConverter.h"
#include "platform/FsCall.h"
#include "platform/PlatformFile.h"
#include "platform/SaveJournal.h"

namespace NmVandrel {

using namespace NiDll::NiFFmpeg;

namespace {

const int kMinRate = 1000;
const int kMaxRate = 384000;

// Guards g_registry. StopAllTranscoders takes it before an object's m_ctl, so nothing may take it
// while holding m_ctl.
std::mutex g_registryMutex;
std::set<CAudioTranscoder*> g_registry;

int NewSerial() {
  std::random_device rd;
  // The mask keeps 31 bits, so the int is never negative.
  return int(rd() & 0x7FFFFFFF);
}

// Compares device and inode, not names, and follows symbolic links, so another path or a link to
// the same file is recognised. If either file cannot be examined, as with an output that does not
// exist yet, the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return NmPlatform::FsStatAt(AT_FDCWD, a.c_str(), &sa, 0) == 0 && NmPlatform::FsStatAt(AT_FDCWD, b.c_str(), &sb, 0) == 0 &&
         sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

// All that one conversion owns. iStart owns it until the thread has started, then Run does, so the
// two never work on it at once and its fields need no lock.
struct STranscodeJob {
  IFFmpegCallback* callback = nullptr;
  std::string input;
  std::string output;
  std::string temp;
  int fd = -1;
  CMediaSource src;
  std::unique_ptr<CPcmConverter> conv;
  COggVorbisWriter writer;
  AVFrame* frame = nullptr;
  int outRate = 0;
  int outChannels = 0;
  double quality = 0.0;
  double duration = 0.0;
  bool renamed = false;  // the output file is in place

  ~STranscodeJob() {
    av_frame_free(&frame);
    // Does nothing after a successful conversion: Convert has by then set fd to -1 and cleared
    // temp, so the finished output stays.
    Discard();
  }
  // Closes and removes the temporary file.
  void Discard() {
    if (fd >= 0) {
      NmPlatform::FsClose(fd);
      fd = -1;
    }
    if (!temp.empty()) {
      NmPlatform::FsUnlinkAt(AT_FDCWD, temp.c_str());
      temp.clear();
    }
  }
  // Lines longer than 1023 characters are cut. The format attribute counts the hidden this
  // argument, hence 3 and 4.
  void Log(int level, const char* fmt, ...) __attribute__((format(printf, 3, 4))) {
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    // The program's callback writes the line to the log itself.
    if (callback)
      callback->OnLog(level, text);
    else
      NM_LOG(level, NmDbg::kDbgMod_Vnd, 1, "NmVandrel::CAudioTranscoder", "%s", text);
  }
};

CAudioTranscoder::CAudioTranscoder() {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  g_registry.insert(this);
}

CAudioTranscoder::~CAudioTranscoder() {
  {
    // Leaves the registry before stopping the worker and drops that lock first. While
    // StopAllTranscoders is running, this waits, so the pointers it walks stay valid.
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_registry.erase(this);
  }
  std::lock_guard<std::mutex> lock(m_ctl);
  JoinLocked(true);
}

void StopAllTranscoders() {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  for (CAudioTranscoder* t : g_registry)
    t->iStop();
}

// Needs m_ctl. A finished thread stays joinable until it is joined, hence both tests. Settings may
// change in that state, as the worker uses the copies in its job.
bool CAudioTranscoder::RunningLocked() const { return m_thread.joinable() && !m_finished.load(); }

// Needs m_ctl, which stays held during the join. A callback on the worker must therefore not call
// a method that takes m_ctl: the caller here would wait for the worker, and the worker for the
// lock.
void CAudioTranscoder::JoinLocked(bool stop) {
  if (!m_thread.joinable())
    return;
  if (stop)
    m_stopRequested = true;
  m_thread.join();
  // Cleared only after the join, or the worker could miss the request.
  m_stopRequested = false;
}

int CAudioTranscoder::iSetCallback(IFFmpegCallback* callback) {
  std::lock_guard<std::mutex> lock(m_ctl);
  if (RunningLocked())
    return kTranscodeErr_Internal;
  m_callback = callback;
  return 0;
}

int CAudioTranscoder::iSetSampleRate(int sampleRate) {
  std::lock_guard<std::mutex> lock(m_ctl);
  if (RunningLocked())
    return kTranscodeErr_Internal;
  // Zero or less selects the source's own rate and is tested before the range: 0 is stored as -1,
  // while 500 is refused.
  if (sampleRate <= 0) {
    m_sampleRate = -1;
    return 0;
  }
  if (sampleRate < kMinRate || sampleRate > kMaxRate)
    return kTranscodeErr_OutputFormat;
  m_sampleRate = sampleRate;
  return 0;
}

int CAudioTranscoder::iSetChannels(int channels) {
  std::lock_guard<std::mutex> lock(m_ctl);
  if (RunningLocked())
    return kTranscodeErr_Internal;
  // A negative count means the source's own, limited to two in Prepare; 0 and anything above 2 are
  // refused.
  if (channels == 0 || channels > 2)
    return kTranscodeErr_OutputFormat;
  m_channels = channels < 0 ? -1 : channels;
  return 0;
}

int CAudioTranscoder::iSetQuality(double quality) {
  std::lock_guard<std::mutex> lock(m_ctl);
  if (RunningLocked())
    return kTranscodeErr_Internal;
  // The small tolerance lets rounding errors through, and the clamp below removes them:
  // 1.0000000005 is stored as 1.0, 1.01 is refused. NaN fails the isfinite test.
  if (!std::isfinite(quality) || quality < -0.1 - 1e-9 || quality > 1.0 + 1e-9)
    return kTranscodeErr_OutputFormat;
  m_quality = std::min(1.0, std::max(-0.1, quality));
  return 0;
}

// Forgets the files and the stream choice but keeps the callback, rate, channels and quality. A
// running conversion is stopped first, which blocks until its thread ends.
int CAudioTranscoder::iReset() {
  std::lock_guard<std::mutex> lock(m_ctl);
  JoinLocked(true);
  m_input.clear();
  m_output.clear();
  m_stream = -1;
  m_finished = false;
  m_progress = 0.0;
  return 0;
}

int CAudioTranscoder::iSetInputFile(const char* path) {
  std::lock_guard<std::mutex> lock(m_ctl);
  if (RunningLocked())
    return kTranscodeErr_Internal;
  if (!path || !*path)
    return kTranscodeErr_OpenInput;
  m_input = NmPlatform::ToFsPath(path);
  return 0;
}

int CAudioTranscoder::iSetOutputFile(const char* path) {
  std::lock_guard<std::mutex> lock(m_ctl);
  if (RunningLocked())
    return kTranscodeErr_Internal;
  if (!path || !*path)
    return kTranscodeErr_CreateOutput;
  m_output = NmPlatform::ToFsPath(path);
  return 0;
}

int CAudioTranscoder::iSelectAudioStream(int index) {
  std::lock_guard<std::mutex> lock(m_ctl);
  if (RunningLocked())
    return kTranscodeErr_Internal;
  if (index < -1)
    return kTranscodeErr_NoAudioTrack;
  m_stream = index;
  return 0;
}

// This and jGetProgress read atomics without m_ctl, so polling does not block while iStop holds
// the lock and waits for the thread.
bool CAudioTranscoder::jIsFinished() { return m_finished.load(); }

double CAudioTranscoder::jGetProgress() { return m_progress.load(); }

// Blocks until the worker has ended. Convert looks at the request before each frame and once more
// before the rename. With no thread to join, m_finished is left as it is.
int CAudioTranscoder::iStop() {
  std::lock_guard<std::mutex> lock(m_ctl);
  if (!m_thread.joinable())
    return 0;
  JoinLocked(true);
  m_finished = true;
  return 0;
}

int CAudioTranscoder::iStart() {
  std::unique_lock<std::mutex> lock(m_ctl);
  if (RunningLocked())
    return kTranscodeErr_Internal;
  // A thread from an earlier run that has finished is still joinable, and assigning to a joinable
  // std::thread would terminate the program.
  JoinLocked(false);
  m_finished = false;
  m_progress = 0.0;
  m_stopRequested = false;

  std::unique_ptr<STranscodeJob> job(new (std::nothrow) STranscodeJob());
  if (!job) {
    m_finished = true;
    return kTranscodeErr_Internal;
  }
  job->callback = m_callback;
  const int code = Prepare(*job);
  if (code != 0) {
    // Set on failure too, so that a caller polling jIsFinished does not wait for a thread that
    // never started. The lock is released before Fail so that OnError may call this object's
    // methods.
    m_finished = true;
    lock.unlock();
    Fail(*job, code, "Cannot start the conversion");
    return code;
  }
  if (job->callback)
    job->callback->OnNotify(kTranscodeNotify_Started, job->outRate, job->outChannels);
  try {
    STranscodeJob* raw = job.get();
    m_thread = std::thread(&CAudioTranscoder::Run, this, raw);
    // Released only once the thread exists: if its constructor throws, job still owns the object
    // and the handler below can use it.
    job.release();
  } catch (...) {
    m_finished = true;
    lock.unlock();
    Fail(*job, kTranscodeErr_Internal, "Cannot start the conversion thread");
    return kTranscodeErr_Internal;
  }
  return 0;
}

// Runs under m_ctl on the caller's thread. The source is opened and checked before the temporary
// file is made, so an unusable input creates no file. On an error the caller's Fail cleans up what
// was made.
int CAudioTranscoder::Prepare(STranscodeJob& job) {
  job.input = m_input;
  job.output = m_output;
  job.quality = m_quality;
  if (job.input.empty())
    return kTranscodeErr_OpenInput;
  if (job.output.empty())
    return kTranscodeErr_CreateOutput;
  job.frame = av_frame_alloc();
  if (!job.frame)
    return kTranscodeErr_Internal;

  int code = job.src.Open(job.input);
  if (code != 0)
    return code;
  if (job.src.AudioStreamCount() == 0)
    return kTranscodeErr_NoAudioTrack;
  // An index among the audio streams, not among all streams of the file.
  const int index = m_stream >= 0 ? m_stream : job.src.FirstDecodable();
  if (index < 0)
    return kTranscodeErr_NoDecoder;
  code = job.src.Select(index);
  if (code != 0)
    return code;

  job.outRate = m_sampleRate > 0 ? m_sampleRate : job.src.SourceRate();
  // A source with 6 channels gives 2, a mono source stays at 1.
  job.outChannels = m_channels > 0 ? m_channels : std::min(job.src.SourceChannels(), 2);
  if (job.outRate <= 0 || job.outChannels <= 0)
    return kTranscodeErr_OutputFormat;
  job.duration = job.src.DurationSec();

  if (SameFile(job.input, job.output))
    return kTranscodeErr_CreateOutput;  // never overwrite the source
  // Of a shortened name where the output's own leaves no room, as the file layer's temporaries.
  job.temp = NmPlatform::FolderPrefix(job.output) + NmPlatform::CSaveJournal::TempHead(NmPlatform::BaseNameOf(job.output)) +
             ".tmpXXXXXX";
  // The temporary file lies in the output's folder because a rename cannot cross file systems. On
  // failure temp is cleared so that Discard does not unlink a name that was never created.
  const int fd = NmPlatform::FsMakeTemp(&job.temp);
  if (fd < 0) {
    job.temp.clear();
    return kTranscodeErr_CreateOutput;
  }
  // The mode of a file it replaces; a link, FIFO or device at the name gives none.
  struct stat st;
  const bool old = NmPlatform::FsStatAt(AT_FDCWD, job.output.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  // The mask drops the file type and keeps the permission bits: 0100640 becomes 0640.
  NmPlatform::FsChmod(fd, old ? (st.st_mode & 07777) : 0644);
  // Stored before the writer opens, so that Discard closes the file if that fails.
  job.fd = fd;
  code = job.writer.Open(job.fd, job.outRate, job.outChannels, job.quality, NewSerial());
  if (code != 0)
    return code;
  job.conv.reset(new CPcmConverter(AV_SAMPLE_FMT_FLTP, job.outRate, job.outChannels));

  job.Log(NmDbg::kDbgLvl_Ifo,
          "Converting \"%s\" (audio stream %d, %s, %d Hz, %d channels, %.3f s) to \"%s\" (%d Hz, "
          "%d channels, quality %.2f).\n",
          job.input.c_str(), index, job.src.CodecName().c_str(), job.src.SourceRate(),
          job.src.SourceChannels(), job.duration, job.output.c_str(), job.outRate, job.outChannels,
          job.quality);
  return 0;
}

void CAudioTranscoder::Fail(STranscodeJob& job, int code, const char* what) {
  // The temporary file is gone before the callback hears of the error.
  job.Discard();
  if (const int err = TranscodeSystemError(code))
    job.Log(NmDbg::kDbgLvl_Err, "Cannot read \"%s\": %s.\n", job.input.c_str(), NmPlatform::SystemErrorText(err).c_str());
  job.Log(NmDbg::kDbgLvl_Err, "%s: \"%s\" -> \"%s\": error 0x%X.\n", what, job.input.c_str(),
          job.output.c_str(), code);
  if (job.callback)
    job.callback->OnError(code);
}

// Takes ownership of the job. Each way out makes one final report: OnError(0) for success, a stop
// notice, or OnError with a code through Fail.
void CAudioTranscoder::Run(STranscodeJob* raw) {
  std::unique_ptr<STranscodeJob> job(raw);
  int code;
  try {
    code = Convert(*job);
  } catch (...) {
    code = kTranscodeErr_Internal;
  }
  // Convert also returns 0 when stopped, so renamed tells the two apart. A stop that arrives after
  // the rename still counts as success.
  if (code == 0 && job->renamed) {
    job->Log(NmDbg::kDbgLvl_Ifo, "Conversion finished: %.3f s written to \"%s\".\n",
             job->outRate > 0 ? double(job->writer.FramesWritten()) / job->outRate : 0.0,
             job->output.c_str());
    if (job->callback) {
      job->callback->OnProgress(m_progress.load());
      job->callback->OnError(0);
    }
  } else if (m_stopRequested.load()) {
    job->Discard();
    job->Log(NmDbg::kDbgLvl_Ifo, "Conversion of \"%s\" stopped.\n", job->input.c_str());
    if (job->callback)
      job->callback->OnNotify(kTranscodeNotify_Stopped, 0, 0);
  } else {
    Fail(*job, code != 0 ? code : kTranscodeErr_Internal, "Conversion failed");
  }
  job.reset();
  // Last: once this is seen the thread touches neither the callback nor the files.
  m_finished = true;
}

int CAudioTranscoder::Convert(STranscodeJob& job) {
  using Clock = std::chrono::steady_clock;
  CPcmConverter& conv = *job.conv;
  double decodedSec = 0.0;
  double reported = 0.0;
  Clock::time_point lastReport = Clock::now();
  int64_t decodedFrames = 0;

  // Converts one frame (or, with none, what the converter still holds) straight into the
  // encoder's buffer.
  auto encode = [&](const AVFrame* frame) -> int {
    for (;;) {
      // For a frame the buffer takes the largest output the converter announces. A flush has no
      // such frame to go by, so it repeats with a modest buffer until nothing more comes out.
      const int cap = std::max(64, frame ? conv.MaxOut(frame->nb_samples) : conv.MaxOut(0) + 64);
      float** planes = job.writer.Buffer(cap);
      if (!planes)
        return kTranscodeErr_Internal;
      uint8_t* out[2] = {reinterpret_cast<uint8_t*>(planes[0]),
                         job.outChannels > 1 ? reinterpret_cast<uint8_t*>(planes[1]) : nullptr};
      const int got = frame ? conv.Convert(frame, 0, out, cap) : conv.Flush(out, cap);
      if (got < 0)
        return kTranscodeErr_SampleFormat;
      const int rc = job.writer.Wrote(got);
      if (rc != 0 || frame || got == 0)
        return rc;
    }
  };

  for (;;) {
    if (m_stopRequested.load())
      return 0;
    double start = 0.0;
    int rc = job.src.ReadFrame(job.frame, &start);
    if (rc == 0)
      break;
    if (rc < 0 || rc > 1)
      return rc;
    const AVFrame* frame = job.frame;
    // Empty frames are passed over, and the rate test protects the division below.
    if (frame->nb_samples > 0 && frame->sample_rate > 0) {
      if (conv.NeedsSetup(frame)) {
        // When the format changes in mid-stream, the samples held under the old setup are written
        // out before Setup replaces it; otherwise they would be lost.
        if (conv.IsSetUp() && (rc = encode(nullptr)) != 0)
          return rc;
        if ((rc = conv.Setup(frame)) != 0)
          return rc;
      }
      if ((rc = encode(frame)) != 0)
        return rc;
      decodedFrames += frame->nb_samples;
      decodedSec += double(frame->nb_samples) / frame->sample_rate;
    }
    av_frame_unref(job.frame);

    // With 50 s decoded of 200 s this is 0.25. Without a duration the share of bytes read stands
    // in, and its -1 for unknown becomes 0.
    double fraction = job.duration > 0.0 ? decodedSec / job.duration : job.src.BytePosFraction();
    if (fraction < 0.0)
      fraction = 0.0;
    m_progress = fraction;
    const Clock::time_point now = Clock::now();
    // Reports after a gain of one percent or after more than 250 ms, so short files do not flood
    // the callback and long ones still show life.
    if (job.callback && (fraction - reported >= 0.01 || now - lastReport > std::chrono::milliseconds(250))) {
      job.callback->OnProgress(fraction);
      reported = fraction;
      lastReport = now;
    }
  }
  if (decodedFrames == 0)
    return kTranscodeErr_DecodeAudio;
  int rc = conv.IsSetUp() ? encode(nullptr) : 0;
  if (rc != 0)
    return rc;
  if ((rc = job.writer.Finish()) != 0)
    return rc;
  const int fd = job.fd;
  // Given up before the close so that Discard cannot close the same descriptor twice.
  job.fd = -1;
  // Synced before the rename so that the output name does not come to stand for data not yet on
  // disk. A failing close also counts as a write error.
  if (NmPlatform::FsSync(fd) != 0) {
    NmPlatform::FsClose(fd);
    return kTranscodeErr_WriteFile;
  }
  if (NmPlatform::FsClose(fd) != 0)
    return kTranscodeErr_WriteFile;
  if (m_stopRequested.load())
    return 0;  // stopped at the last moment: the caller removes the temporary file
  if (NmPlatform::FsRenameAt(AT_FDCWD, job.temp.c_str(), AT_FDCWD, job.output.c_str()) != 0)
    return kTranscodeErr_WriteFile;
  // The name now belongs to the output; clearing it keeps Discard from trying to remove it.
  job.temp.clear();
  job.renamed = true;
  if (m_progress.load() < 1.0)
    m_progress = 1.0;
  return 0;
}

}  // namespace NmVandrel
