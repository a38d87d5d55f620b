// One audio stream of a media file, decoded with FFmpeg to interleaved 16-bit PCM at a chosen
// rate and channel count. Seeks are sample-accurate: the demuxer goes to a point before the
// target, the decoder runs forward and the samples before the target are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace NmAudio {

class CPacketIndex;

class CMediaSource {
 public:
  CMediaSource();
  ~CMediaSource();
  CMediaSource(const CMediaSource&) = delete;
  CMediaSource& operator=(const CMediaSource&) = delete;

  // Opens the file (UTF-8 path) on its best audio stream; 0 or a decoder code.
  int Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_fmt != nullptr; }

  int StreamCount() const { return static_cast<int>(m_audioStreams.size()); }
  // Another audio stream (0 .. StreamCount-1), read from its start; 0 or a decoder code.
  int SelectStream(int index);
  int SelectedStream() const { return m_selected; }

  int SourceRate() const { return m_srcRate; }
  int SourceChannels() const { return m_srcChannels; }

  // The PCM that Read delivers (channels 1 or 2); takes effect at the current position.
  int SetOutput(int rate, int channels);
  int OutRate() const { return m_outRate; }
  int OutChannels() const { return m_outChannels; }

  // Seconds of audio, or a negative value when the file does not tell.
  double Duration() const;
  // Next Read delivers the sample at that time; a decoder code when it lies beyond the end or a
  // read of the file failed twice (kAudioDecoderErr_System plus the system's error).
  int Seek(double seconds);
  // Up to maxFrames frames; 0 at the end; minus a decoder code on failure (minus
  // kAudioDecoderErr_System plus the system's error after a read of the file that failed twice).
  int Read(int16_t* out, int maxFrames);
  // Output frames from the start of the stream to the next frame that Read delivers.
  int64_t Position() const { return m_outPos; }

 private:
  int OpenStream(int index);
  void CloseStream();
  int SeekSamples(int64_t target);
  int SeekIndexed(int64_t target);
  int SeekContainer(int64_t target);
  // m_openReadError tells the first read of the file that failed meanwhile.
  bool Reopen();
  void NoteReadError();
  void ResetDecoding();
  // Decodes one more frame into the queue; false when nothing more comes.
  bool DecodeMore();
  bool FeedPacket();
  void TakeFrame(AVFrame* frame);
  bool SetupResampler(const AVFrame* frame);
  void Convert(const uint8_t* const* planes, int offset, int count);
  void DrainResampler();
  void AppendMixed(const int16_t* data, int frames);

  std::string m_path;
  AVFormatContext* m_fmt = nullptr;
  AVCodecContext* m_codec = nullptr;
  AVPacket* m_pkt = nullptr;
  AVFrame* m_frame = nullptr;
  SwrContext* m_swr = nullptr;
  std::unique_ptr<CPacketIndex> m_index;
  std::vector<int> m_audioStreams;
  int m_selected = -1;
  int m_stream = -1;

  int m_srcRate = 0;
  int m_srcChannels = 0;
  int m_outRate = 0;
  int m_outChannels = 0;
  int m_swrChannels = 0;  // channels the resampler delivers (1 or 2)
  int m_swrInRate = 0;
  int m_swrInFormat = -1;
  uint64_t m_swrInLayoutKey = 0;

  int64_t m_origin = 0;    // container time of the first sample, in source samples
  int64_t m_length = -1;   // source samples, -1 when unknown
  bool m_exactEnd = false; // m_length is what a decode from the start delivers

  // Decoding state
  int64_t m_next = -1;      // source sample of the next decoded sample; -1 until a timestamp comes
  int64_t m_dropUntil = 0;  // source samples before this are dropped
  int64_t m_anchor = -1;    // where the first decoded frame after a container seek starts
  bool m_demuxEnd = false;
  bool m_decodeEnd = false;
  bool m_failed = false;
  int m_readError = 0;      // errno of the read that failed the stream
  int m_openReadError = 0;  // errno of the first read that failed in the last Reopen
  long m_nextEntry = 0;     // with an index: the entry of the next packet read

  std::vector<int16_t> m_queue;  // converted samples not yet read
  size_t m_queueRead = 0;        // in samples
  std::vector<int16_t> m_conv;   // resampler output
  int64_t m_outPos = 0;
};

}  // namespace NmAudio
