// Binding of the audio converter library: loaded on first use; a file that cannot be loaded is
// tried (and reported) again at the next use. GetMediaLenMs measures one audio stream of a media
// file through the library's provider.
#pragma once

#include "outside/Vandrel.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiFFmpeg {

class CFfmpegAudioWrapper {
 public:
  // Records the path and forgets any earlier load; loads nothing. 0.
  static int SetDll(const wchar_t* path);
  // 0, -1 when the library cannot be used, or what its InitDll answered.
  static int uLoadDll();

  // Load on first use; null while the library is not available.
  static IAudioTranscoder* NewAudioTranscoder();
  static IAudioProvider* NewAudioProvider();

  // Uninitialises, releases the sink and unloads. 0.
  static int FreeDll();

  static CDllBinding& Binding();
};

// The length in milliseconds (cut toward zero) of audio stream streamIndex of a media file; -1
// when the library is not available or the file cannot be opened.
int GetMediaLenMs(const wchar_t* path, int streamIndex);

}  // namespace NiFFmpeg
}  // namespace NiDll
