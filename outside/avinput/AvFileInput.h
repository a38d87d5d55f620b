// FFmpeg's input over a file this code opens itself: without blocking, refused unless it is a
// regular file, and with no other file or URL opened on the demuxer's behalf (a playlist or a
// reference inside the file opens nothing).
#pragma once

#include <string>

struct AVFormatContext;

namespace NmAvInput {

// avformat_open_input over the file at path (UTF-8): 0, or a negative AVERROR. *fmt is null on
// failure; close it with CloseInput only. fileError, when given, receives the errno of a file that
// could not be opened (ENOENT, EISDIR for a folder, EINVAL for a FIFO, device or socket, ...), else 0.
// readError, when given, receives the errno of the first read of the file that failed, else 0
// (the demuxer may take a failed read for the end of the file). A read that fails is tried once
// more; only one that fails again counts.
int OpenInput(const std::string& path, AVFormatContext** fmt, int* fileError = nullptr, int* readError = nullptr);

// The errno of the first read of an input made by OpenInput that failed so far; 0 when none did.
int InputReadError(const AVFormatContext* fmt);

// Closes an input made by OpenInput, with its file; *fmt becomes null.
void CloseInput(AVFormatContext** fmt);

}  // namespace NmAvInput
