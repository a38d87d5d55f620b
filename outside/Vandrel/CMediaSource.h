// One media file opened with libavformat, its audio streams and the decoder of the chosen one.
#pragma once

#include <string>
#include <vector>

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
}

namespace NmVandrel {

class CMediaSource {
 public:
  CMediaSource();
  ~CMediaSource();
  CMediaSource(const CMediaSource&) = delete;
  CMediaSource& operator=(const CMediaSource&) = delete;

  // 0 or a converter code. Closes a file still open first.
  int Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_fmt != nullptr; }
  const std::string& Path() const { return m_path; }

  int AudioStreamCount() const { return int(m_audio.size()); }
  int DecodableStreamCount() const;
  int FirstDecodable() const;  // index among the audio streams, -1 when none
  // The "language" and "title" tags of audio stream `index` ("" when absent); false for a bad index.
  bool StreamTags(int index, std::string* language, std::string* title) const;

  // Opens the decoder of audio stream `index` (0 .. count-1); 0 or a converter code.
  int Select(int index);
  int Selected() const { return m_selected; }
  bool HasDecoder() const { return m_dec != nullptr; }

  int SourceRate() const;
  int SourceChannels() const;
  std::string CodecName() const;
  // Of the selected stream, else of the file; 0 when unknown.
  double DurationSec() const;
  // Share of the file read so far (for sources without a known duration); -1 when unknown.
  double BytePosFraction() const;

  // The next decoded frame of the selected stream: 1 with *frame filled, 0 at the end, or a code.
  // *startSec is the frame's time from the stream's start (negative when it carries none).
  int ReadFrame(AVFrame* frame, double* startSec);

  // Moves the demuxer before `seconds` and empties the decoder; 0 or a code. When the file
  // cannot seek, it is opened again and read from its start.
  int SeekSec(double seconds);

 private:
  int OpenDecoder();

  std::string m_path;
  AVFormatContext* m_fmt = nullptr;
  AVCodecContext* m_dec = nullptr;
  AVPacket* m_pkt = nullptr;
  std::vector<int> m_audio;      // stream numbers of the audio streams, in file order
  std::vector<bool> m_decodable;
  int m_selected = -1;           // index into m_audio
  bool m_flushing = false;       // the demuxer is done; the decoder is being drained
  bool m_ended = false;
  bool m_readAny = false;        // packets were read since the open or the last seek
  int m_badPackets = 0;          // packets the decoder refused in a row
};

}  // namespace NmVandrel
