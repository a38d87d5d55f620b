// The bounds and checks of what a learner picks as input (subtitles, lyrics, media, VobSub files,
// a DVD folder): regular files within a bound, found without blocking and without reading them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"

namespace NmPlatform {

// Subtitles, lyrics, plain text and VobSub indexes are read whole.
constexpr int64_t kMaxPickedTextBytes = kMaxInputFileBytes;
// Audio, films, VobSub pictures and the files of a DVD folder are read in parts; their bound is
// their size as the file system tells it.
constexpr int64_t kMaxPickedMediaBytes = int64_t(64) << 30;
// The most entries a picked folder is looked through for.
constexpr int kMaxPickedFolderEntries = 4096;

// A picked file is checked with CheckRegularFile and one of the bounds above.

// Whether path is a folder, not a link, whose entries are regular files of at most maxBytes, none
// a link, or with depth above 0 folders of the same kind one level down: 0, or the error
// (ENOENT, EACCES, ENOTDIR, ELOOP for a link, EINVAL for an entry of another kind, EFBIG, E2BIG
// above kMaxPickedFolderEntries). *entry, when given, receives the entry below path that was
// refused; it is empty when path itself was.
int CheckPickedFolder(const std::string& path, int64_t maxBytes, int depth, std::string* entry = nullptr);

// Whether path is a DVD to read: a folder as CheckPickedFolder with the media bound and one level
// of folders, a disc image (a regular file within the media bound) or a disc drive (a block
// device): 0, or the error as above (EINVAL for a FIFO, a character device or a socket).
int CheckPickedDvd(const std::string& path, std::string* entry = nullptr);

}  // namespace NmPlatform
