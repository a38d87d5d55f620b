/*
 * Opens a media file for libavformat through custom I/O, so that reads pass through the platform
 * file layer and the first read error is remembered. OpenInput ties a descriptor, an I/O context
 * and a format context together; the demuxer then calls ReadFile and SeekFile. InputReadError
 * tells a failed read from a plain end of file, and must be asked before CloseInput frees
 * everything.
 */
#include "outside/avinput/AvFileInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FsCall.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"

namespace NmAvInput {

namespace {

const int kBufferBytes = 64 * 1024;

// The file under the demuxer, read through the file layer (and its fault seam).
struct SInput {
  int fd = -1;
  int readError = 0;  // the first read that failed
};

int ReadFile(void* opaque, uint8_t* buf, int size) {
  auto* in = static_cast<SInput*>(opaque);
  ssize_t n = NmPlatform::FsRead(in->fd, buf, static_cast<size_t>(size));
  // A read that failed is tried once more, as the open is: the demuxer takes an error for the end.
  if (n < 0 && NmPlatform::IsReadFault(static_cast<int>(-n)))
    n = NmPlatform::FsRead(in->fd, buf, static_cast<size_t>(size));
  if (n > 0)
    return static_cast<int>(n);
  // A custom read callback has to report the end as AVERROR_EOF, not as 0.
  if (n == 0)
    return AVERROR_EOF;
  // Later failures don't overwrite the first one.
  if (!in->readError)
    in->readError = static_cast<int>(-n);
  return AVERROR(static_cast<int>(-n));
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
  const int fd = static_cast<SInput*>(opaque)->fd;
  // This asks for the file size and must not move the read position.
  if (whence & AVSEEK_SIZE) {
    struct stat st;
    const int err = NmPlatform::FsFstat(fd, &st);
    return err == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(-err);
  }
  // The force flag is only a hint; left in, it would make the comparison below fail.
  whence &= ~AVSEEK_FORCE;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
    return AVERROR(EINVAL);
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

// Nothing else is opened for the demuxer.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// Frees the buffer through pb, because libavformat may have replaced the one first allocated, and
// avio_context_free doesn't free it. The opaque pointer is fetched before the context goes.
void FreeIo(AVIOContext* pb) {
  if (!pb)
    return;
  auto* in = static_cast<SInput*>(pb->opaque);
  av_freep(&pb->buffer);
  avio_context_free(&pb);
  if (in) {
    NmPlatform::FsClose(in->fd);
    delete in;
  }
}

}  // namespace

// Returns 0 or a negative AVERROR code. fileError is set when the file itself can't be opened,
// readError when reading failed while the demuxer was opening; both may be null.
int OpenInput(const std::string& path, AVFormatContext** fmt, int* fileError, int* readError) {
  *fmt = nullptr;
  if (fileError)
    *fileError = 0;
  if (readError)
    *readError = 0;
  const int fd = NmPlatform::OpenRegularFile(path);
  if (fd < 0) {
    const int err = -fd;
    if (fileError)
      *fileError = err;
    return AVERROR(err);
  }
  auto* opaque = new SInput;
  opaque->fd = fd;
  unsigned char* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  AVIOContext* pb = buffer ? avio_alloc_context(buffer, kBufferBytes, 0, opaque, ReadFile, nullptr, SeekFile)
                           : nullptr;
  // Nothing owns the parts yet, so each is freed singly; av_free accepts a null buffer.
  if (!pb) {
    av_free(buffer);
    NmPlatform::FsClose(fd);
    delete opaque;
    return AVERROR(ENOMEM);
  }
  AVFormatContext* ctx = avformat_alloc_context();
  if (!ctx) {
    FreeIo(pb);
    return AVERROR(ENOMEM);
  }
  ctx->pb = pb;
  ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
  ctx->io_open = RefuseOpen;
  // On failure the context is freed, the custom I/O is not.
  const int err = avformat_open_input(&ctx, path.c_str(), nullptr, nullptr);
  if (err < 0) {
    // Must be read before FreeIo deletes the SInput.
    if (readError)
      *readError = opaque->readError;
    FreeIo(pb);
    return err;
  }
  *fmt = ctx;
  return 0;
}

int InputReadError(const AVFormatContext* fmt) {
  // The io_open callback marks contexts made by OpenInput; only for those may the opaque pointer
  // be cast to SInput.
  if (!fmt || !fmt->pb || !(fmt->flags & AVFMT_FLAG_CUSTOM_IO) || fmt->io_open != RefuseOpen)
    return 0;
  return static_cast<const SInput*>(fmt->pb->opaque)->readError;
}

void CloseInput(AVFormatContext** fmt) {
  if (!fmt || !*fmt)
    return;
  // Both values are saved first, since avformat_close_input frees the context and leaves custom
  // I/O to the caller. A context with the custom flag must come from OpenInput, as FreeIo takes
  // its opaque pointer for an SInput.
  AVIOContext* pb = (*fmt)->pb;
  const bool custom = ((*fmt)->flags & AVFMT_FLAG_CUSTOM_IO) != 0;
  avformat_close_input(fmt);
  if (custom)
    FreeIo(pb);
}

}  // namespace NmAvInput
