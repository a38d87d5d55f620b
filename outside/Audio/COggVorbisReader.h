// Reads an Ogg Vorbis stream from a compressed source packet by packet, without decoding, and
// tells for every audio packet the source sample at which its decoded output ends.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <vector>

#include "outside/Audio.h"

namespace NmAudio {

class COggVorbisReader {
 public:
  struct SPacket {
    std::vector<unsigned char> data;
    int64_t end = 0;  // source sample after the packet's output
  };

  COggVorbisReader();
  ~COggVorbisReader();
  COggVorbisReader(const COggVorbisReader&) = delete;
  COggVorbisReader& operator=(const COggVorbisReader&) = delete;

  // From the start of the source: reads the three headers. False when it is not Ogg Vorbis, also
  // when no page begins in its first 64 KiB. Later, 64 KiB without a page end the stream.
  bool Start(NiDll::NiAudioSplitter::ICmprAudioSource* source);
  // The next audio packet; false at the end of the stream.
  bool Next(SPacket& packet);

  int Rate() const { return m_info.rate; }
  int Serial() const { return m_serial; }
  // The three header packets as they stand in the source.
  const std::vector<std::vector<unsigned char>>& Headers() const { return m_headers; }

 private:
  void Reset();
  // The next packet of the Vorbis stream, headers included; false at the end.
  bool RawPacket(ogg_packet& op);

  NiDll::NiAudioSplitter::ICmprAudioSource* m_src = nullptr;
  ogg_sync_state m_sync;
  ogg_stream_state m_stream;
  vorbis_info m_info;
  vorbis_comment m_comment;
  bool m_streamInit = false;
  bool m_infoInit = false;
  int m_serial = -1;
  bool m_eos = false;
  std::vector<std::vector<unsigned char>> m_headers;
  long m_prevBlock = 0;
  int64_t m_end = 0;        // accumulated from block sizes
  int64_t m_offset = 0;     // granule position minus accumulated samples
  bool m_haveOffset = false;
  long m_gap = 0;           // bytes skipped since the last page
};

}  // namespace NmAudio
