// Ogg Vorbis encoding with libvorbisenc into an open file.
#pragma once

#include <vorbis/codec.h>

#include <cstdint>
#include <vector>

namespace NmVandrel {

class COggVorbisWriter {
 public:
  COggVorbisWriter() = default;
  ~COggVorbisWriter();
  COggVorbisWriter(const COggVorbisWriter&) = delete;
  COggVorbisWriter& operator=(const COggVorbisWriter&) = delete;

  // Sets up the encoder at that quality (-0.1 to 1.0) and writes the three header packets.
  // 0 or a converter code. The file (a descriptor written through the file layer) stays the
  // caller's.
  int Open(int fd, int sampleRate, int channels, double quality, int serial);
  // Room for `frames` sample frames, one float plane per channel.
  float** Buffer(int frames);
  // Encodes the `frames` written into the buffer; 0 or a converter code.
  int Wrote(int frames);
  // Ends the stream and writes its last pages; 0 or a converter code.
  int Finish();

  int64_t FramesWritten() const { return m_frames; }

 private:
  int Drain();
  int WritePage(const ogg_page& page);

  int m_fd = -1;
  std::vector<unsigned char> m_page;
  bool m_open = false;
  bool m_finished = false;
  int64_t m_frames = 0;
  ogg_stream_state m_os{};
  vorbis_info m_vi{};
  vorbis_comment m_vc{};
  vorbis_dsp_state m_vd{};
  vorbis_block m_vb{};
};

}  // namespace NmVandrel
