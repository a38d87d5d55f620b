// The audio converter library "Vandrel": its entry table, its two objects, the callback that the
// program hands to the transcoder, and the result codes. The library file is "Vandrel.dll" (Vandrel.so
// here); its one export is "GetConverterIntf".
#pragma once

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {
namespace NiFFmpeg {

enum { kConverterIntfVersion = 1 };

// Result codes of the converter; 0 is success.
enum EnTranscodeErr {
  kTranscodeErr_Internal = 0x3000001,
  kTranscodeErr_OpenInput = 0x3000002,
  kTranscodeErr_FileFormat = 0x3000003,
  kTranscodeErr_UnknownCodec = 0x3000004,
  kTranscodeErr_CodecType = 0x3000005,
  kTranscodeErr_NoInputStream = 0x3000006,
  kTranscodeErr_NoAudioTrack = 0x3000007,
  kTranscodeErr_NoDecoder = 0x3000008,
  kTranscodeErr_OpenDecoder = 0x3000009,
  kTranscodeErr_DecodeAudio = 0x300000A,
  kTranscodeErr_OutputFormat = 0x300000B,
  kTranscodeErr_CreateOutput = 0x300000C,
  kTranscodeErr_ResampleInit = 0x300000D,
  kTranscodeErr_SampleFormat = 0x300000E,
  kTranscodeErr_WriteFile = 0x300000F,
  kTranscodeErr_OutputCodec = 0x3000010,
  kTranscodeErr_OpenOutputCodec = 0x3000011,
  kTranscodeErr_NoStreamForOutput = 0x3000012,
  kTranscodeErr_Decoding = 0x3000013,
  // A media file that could not be read: this code plus the system's error number.
  kTranscodeErr_System = 0x3010000,
};

// The system's error number in a result of kTranscodeErr_System; 0 for any other result.
inline int TranscodeSystemError(int result) {
  return result > kTranscodeErr_System && result < kTranscodeErr_System + 0x10000 ? result - kTranscodeErr_System : 0;
}

// What OnNotify reports (its first argument); the program ignores it.
enum EnTranscodeNotify {
  kTranscodeNotify_Started = 1,  // a: output sample rate, b: output channels
  kTranscodeNotify_Stopped = 2,  // stopped by iStop before the end; a, b: 0
};

// Implemented by the program. Called on the converter's thread (a refused start calls it on the
// caller's thread). Every started conversion ends with exactly one OnError, except one ended by iStop.
class IFFmpegCallback {
 public:
  virtual int OnLog(int level, const char* text) = 0;  // level: 0 Dbg ... 6 Pnc
  virtual int OnNotify(int what, int a, int b) = 0;
  virtual int OnProgress(double fraction) = 0;  // 0.0 to 1.0 (above 1 when the source's time is wrong)
  virtual int OnError(int code) = 0;            // the end: 0 finished, otherwise an EnTranscodeErr
  virtual ~IFFmpegCallback() {}
};

// Opens a media file, lists and selects its audio streams and decodes one of them to PCM.
// Paths are UTF-8. Reads deliver interleaved signed 16-bit little-endian samples.
class IAudioProvider {
 public:
  virtual int iOpenFile(const char* path) = 0;  // 0 or a code; replaces a file still open
  virtual int iCloseFile() = 0;
  virtual int jGetAudioStrmCount() = 0;      // audio streams, numbered from 0
  virtual int jGetDecodableStrmCount() = 0;  // of those, the ones that can be decoded
  virtual int iSelectAudioStrm(int index) = 0;  // 0 or a code; reads restart at the beginning
  virtual double jGetDurationSec() = 0;         // of the selected stream (the file's when unknown)
  // 0 or a value below 1 keeps the stream's own rate or channel count (at most 2 channels).
  virtual int iSetOutputFormat(int sampleRate, int channels) = 0;
  // The format reads deliver; all three 0 (and a code returned) when nothing can be played.
  virtual int iGetOutputFormat(int* sampleRate, int* bitsPerSample, int* channels) = 0;
  virtual int iSeekSec(double seconds) = 0;  // sample-accurate; beyond the end reads give 0
  virtual double jGetPosSec() = 0;           // time of the next sample that a read delivers
  // Whole sample frames only: bytes delivered, 0 at the end of the stream, below 0 on an error.
  virtual int iReadPcm(void* buffer, int bytes) = 0;
  virtual ~IAudioProvider() {}
  // Declared after the destructor, so that every slot above keeps its place. The language tag
  // and the title that the file gives audio stream `index` (UTF-8, "" when it gives none), each
  // cut at a character boundary to fit its buffer with the closing 0; a null buffer or a size
  // below 1 skips that text. 0, or a code (both texts "") when no file is open or the index is
  // out of range.
  virtual int iGetAudioStrmInfo(int index, char* language, int languageSize, char* title, int titleSize) = 0;
};

// Converts one audio stream of a media file into an Ogg Vorbis file on a thread of its own.
// The output is written to a temporary file beside it and renamed only after success.
class IAudioTranscoder {
 public:
  // Settings that hold until changed (iReset keeps them). Each answers 0 or a code; every
  // setter is refused with kTranscodeErr_Internal while a conversion runs.
  virtual int iSetCallback(IFFmpegCallback* callback) = 0;
  virtual int iSetSampleRate(int sampleRate) = 0;  // -1: the source's rate (the default)
  virtual int iSetChannels(int channels) = 0;      // 1 or 2, -1: the source's (at most 2)
  virtual int iSetQuality(double quality) = 0;     // Vorbis quality, -0.1 to 1.0
  // One conversion: iReset, the two files, optionally the stream, then iStart.
  virtual int iReset() = 0;  // stops a running conversion; forgets files, stream and progress
  virtual int iSetInputFile(const char* path) = 0;
  virtual int iSetOutputFile(const char* path) = 0;
  virtual int iSelectAudioStream(int index) = 0;  // -1: the first decodable stream
  // Opens everything and starts the thread; returns at once. A refusal answers its code (also
  // reported through the callback's OnError).
  virtual int iStart() = 0;
  virtual bool jIsFinished() = 0;    // the conversion has ended (done, failed or stopped)
  virtual double jGetProgress() = 0;  // fraction of the source done
  virtual int iStop() = 0;  // ends the conversion, waits for the thread; no output file is left
  virtual ~IAudioTranscoder() {}
};

// The table that "GetConverterIntf" returns.
struct SConverterIntf {
  int (*GetIntfVersion)();
  int (*InitDll)(NmDbg::IDbgLog* sink);
  int (*UninitDll)();
  IAudioTranscoder* (*NewAudioTranscoder)();
  IAudioProvider* (*NewAudioProvider)();
};

typedef const SConverterIntf* (*PFnGetConverterIntf)();

}  // namespace NiFFmpeg
}  // namespace NiDll
