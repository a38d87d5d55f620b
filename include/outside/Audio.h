// The audio library "Audio": its entry table, the objects it hands out and their result codes.
// The library file exports one function, GetIntf, that returns the table. Objects are deleted
// by their owner through the virtual destructor (the last slot of each interface).
//
// Conventions of every interface here: results are int, 0 for success, otherwise a code of
// EnAudioPlayerErr or EnAudioDecoderErr; times are double seconds unless said otherwise; paths are
// wide strings (wchar_t, UTF-32 here); PCM is interleaved, 16-bit signed little-endian or 8-bit
// unsigned.
#pragma once

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {

namespace NiAudioIn {

// Receives recorded PCM; called on the recorder's own thread.
class IReceiver {
 public:
  virtual int OnReceive(const void* data, int bytes) = 0;
  virtual ~IReceiver() {}
};

// The recorder.
class IAudioIn {
 public:
  // device -1 is the default input; bufferBytes is the size of each delivered block and
  // bufferCount the number of blocks the recorder may hold before the receiver takes them.
  virtual int Open(int device, int channels, int rate, int bits, int bufferBytes, int bufferCount) = 0;
  virtual int Close() = 0;
  // Starts delivering blocks to the receiver on the recorder's thread.
  virtual int Start(IReceiver* receiver) = 0;
  // Ends the delivery; no OnReceive runs after Stop returns.
  virtual int Stop() = 0;
  virtual int SetVolume(int volume) = 0;   // 0-255
  virtual int GetVolume(int* volume) = 0;  // 0 when the volume is known
  virtual ~IAudioIn() {}
};

}  // namespace NiAudioIn

namespace NiAudioSplitter {

// Compressed source audio, read by the splitter.
class ICmprAudioSource {
 public:
  virtual unsigned Read(void* buffer, unsigned bytes) = 0;  // bytes read
  virtual int Seek(int offset, int origin) = 0;             // origin 0 start, 1 current, 2 end; 0 on success
  virtual int Tell() = 0;
  virtual ~ICmprAudioSource() {}
};

// Cuts a compressed audio file (Ogg Vorbis) by packets, without decoding.
class IAudioSplitter {
 public:
  virtual int Init() = 0;
  virtual int Uninit() = 0;
  // The source stays owned by the caller and must live until Close.
  virtual int Open(ICmprAudioSource* source) = 0;
  virtual int Close() = 0;
  // Writes the source between begin and end (seconds) to outPath. realBegin is where the cut
  // really begins, in source time; realLength the length of the written file, both in seconds.
  virtual int Split(double begin, double end, const wchar_t* outPath, double* realBegin,
                    double* realLength) = 0;
  virtual ~IAudioSplitter() {}
};

}  // namespace NiAudioSplitter

namespace NiAudioDll {

enum { kAudioIntfVersion = 3 };

// Log module of the library.
enum { kAudioLogModule = 6 };

enum EnAudioPlayerErr {
  kAudioPlayerErr_Unknown = 0x20000000,
  kAudioPlayerErr_FileNotFound = 0x20000001,
  kAudioPlayerErr_Alloc = 0x20000002,
  kAudioPlayerErr_NotOpened = 0x20000003,
  kAudioPlayerErr_CannotPlay = 0x20000004,
  kAudioPlayerErr_Unsupported = 0x20000005,
  kAudioPlayerErr_NoDevice = 0x20000006,
  kAudioPlayerErr_DeviceOpen = 0x20000007,
  // A file that could not be read: this code plus the system's error number.
  kAudioPlayerErr_System = 0x20010000,
};

enum EnAudioDecoderErr {
  kAudioDecoderErr_Unknown = 0x20400000,
  kAudioDecoderErr_FileNotFound = 0x20400001,
  kAudioDecoderErr_Alloc = 0x20400002,
  kAudioDecoderErr_Reserved = 0x20400003,
  kAudioDecoderErr_NotOpened = 0x20400004,
  kAudioDecoderErr_Unsupported = 0x20400005,
  // A file that could not be read, written or flushed: this code plus the system's error number.
  kAudioDecoderErr_System = 0x20410000,
};

// The system's error number in a result of kAudioDecoderErr_System or kAudioPlayerErr_System; 0 for
// any other result.
inline int AudioSystemError(int result) {
  if (result > kAudioDecoderErr_System && result < kAudioDecoderErr_System + 0x10000)
    return result - kAudioDecoderErr_System;
  if (result > kAudioPlayerErr_System && result < kAudioPlayerErr_System + 0x10000)
    return result - kAudioPlayerErr_System;
  return 0;
}

// Player status values of IAudioFilePlayer::GetStatus.
enum EnAudioPlayerStatus {
  kAudioPlayerStatus_None = 0,     // no file open
  kAudioPlayerStatus_Stopped = 1,
  kAudioPlayerStatus_Paused = 2,
  kAudioPlayerStatus_Playing = 3,
};

// Decoder modes of NewAudioDecoder: what Read delivers by default.
enum EnAudioDecoderMode {
  kAudioDecoderMode_Native16 = 0,  // the source's rate, at most 2 channels, 16 bits
  kAudioDecoderMode_Native8 = 1,   // the same at 8 bits
  kAudioDecoderMode_Mono8 = 2,     // the source's rate, one channel, 8 bits
  kAudioDecoderMode_Export = 3,    // 16 bits, at most 2 channels, at an MPEG audio sample rate
  kAudioDecoderMode_Wave = 4,      // the source's rate, one channel (channels mixed), 16 bits
};

// File player. The library's factory hands it out uninitialised; call Init first.
class IAudioFilePlayer {
 public:
  virtual int Init() = 0;
  virtual int Uninit() = 0;
  virtual int Open(const wchar_t* path) = 0;
  virtual int Close() = 0;
  virtual int Play() = 0;    // from the current position
  virtual int Pause() = 0;
  virtual int Resume() = 0;
  virtual int Stop() = 0;    // keeps the position
  virtual int GetStatus() = 0;  // EnAudioPlayerStatus
  virtual int Seek(double seconds) = 0;  // non-zero when the position lies beyond the audio
  virtual double GetPos() = 0;           // source time of the samples heard now
  virtual int SetVolume(int volume) = 0;  // 0-255
  virtual int GetVolume() = 0;
  virtual int SetTempo(int percent) = 0;  // 100 = normal speed; pitch is kept
  virtual double GetDuration() = 0;       // seconds; 0 without a file
  virtual ~IAudioFilePlayer() {}
};

// Decoder: reads a file as PCM, sample-accurately from any time, optionally at another tempo.
class IAudioDecoder {
 public:
  virtual int Init() = 0;                          // slot 0
  virtual int Uninit() = 0;                        // slot 1
  virtual int Open(const wchar_t* path) = 0;       // slot 2
  virtual int Close() = 0;                         // slot 3
  virtual int Seek(double seconds) = 0;            // slot 4; non-zero beyond the end
  virtual double GetPos() = 0;                     // slot 5; source time of the next sample read
  virtual int Read(void* buffer, int bytes) = 0;   // slot 6; whole frames; 0 at the end, <0 on failure
  virtual double GetDuration() = 0;                // slot 7; seconds
  virtual int GetFormat(int* rate, int* channels, int* bits) = 0;  // slot 8; negative on failure
  virtual int SetTempo(int percent) = 0;           // slot 9
  virtual int GetTempo() = 0;                      // slot 10
  // slot 11: the PCM that Read delivers from now on; 0 keeps the mode's value of that field.
  virtual int SetOutFormat(int rate, int channels, int bits) = 0;
  virtual int GetStreamCount() = 0;                // slot 12; audio streams of the open file
  virtual int SelectStream(int index) = 0;         // slot 13; back to the start of that stream
  virtual ~IAudioDecoder() {}                      // slot 14
};

// Audio output fed by the caller.
class IAudioOut {
 public:
  virtual int Init() = 0;
  virtual int Uninit() = 0;
  // bufferMs: how much sound may be queued ahead; latencyMs: the device latency asked for.
  virtual int Open(int rate, int channels, int bits, int bufferMs, int latencyMs) = 0;
  virtual int Close() = 0;
  virtual int IsBusy() = 0;               // non-zero while written sound still plays
  virtual int Reset(int posMs) = 0;       // drops what is queued; the played time becomes posMs
  virtual int GetFreeBytes() = 0;         // bytes that can be written now
  virtual int Write(const void* data, int bytes) = 0;  // bytes taken, or a negative value
  virtual int GetPos() = 0;               // milliseconds played (from the last Reset or SetPos)
  virtual int SetVolume(int volume) = 0;  // 0-255
  virtual int GetVolume() = 0;
  virtual int SetPos(int posMs) = 0;      // the play time of the data written next
  virtual ~IAudioOut() {}
};

// The library's entry table, returned by GetIntf.
struct SAudioIntf {
  int (*GetIntfVersion)();
  int (*InitDll)(NmDbg::IDbgLog* log);
  int (*UninitDll)();
  IAudioFilePlayer* (*NewAudioFilePlayer)();
  IAudioDecoder* (*NewAudioDecoder)(int mode);
  IAudioOut* (*NewAudioOut)();
  NiAudioSplitter::IAudioSplitter* (*NewAudioSplitter)();
  NiAudioIn::IAudioIn* (*NewAudioIn)();
};

typedef const SAudioIntf* (*PFnGetAudioIntf)();

}  // namespace NiAudioDll
}  // namespace NiDll
