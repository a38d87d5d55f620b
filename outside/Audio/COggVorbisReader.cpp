#include "outside/Audio/COggVorbisReader.h"

#include <algorithm>
#include <cstring>

namespace NmAudio {

namespace {
const int kReadBytes = 65536;
// Bytes without a page after which the stream counts as ended: no Ogg stream has such a gap, and
// a source that is no Ogg stream (or a huge empty file) is not read on.
const long kMaxGapBytes = 65536;
}

COggVorbisReader::COggVorbisReader() {
  ogg_sync_init(&m_sync);
  vorbis_info_init(&m_info);
  vorbis_comment_init(&m_comment);
  m_infoInit = true;
}

COggVorbisReader::~COggVorbisReader() {
  if (m_streamInit)
    ogg_stream_clear(&m_stream);
  vorbis_comment_clear(&m_comment);
  vorbis_info_clear(&m_info);
  ogg_sync_clear(&m_sync);
}

void COggVorbisReader::Reset() {
  ogg_sync_reset(&m_sync);
  if (m_streamInit)
    ogg_stream_clear(&m_stream);
  m_streamInit = false;
  vorbis_comment_clear(&m_comment);
  vorbis_info_clear(&m_info);
  vorbis_info_init(&m_info);
  vorbis_comment_init(&m_comment);
  m_serial = -1;
  m_eos = false;
  m_headers.clear();
  m_prevBlock = 0;
  m_end = 0;
  m_offset = 0;
  m_haveOffset = false;
  m_gap = 0;
}

bool COggVorbisReader::RawPacket(ogg_packet& op) {
  while (true) {
    if (m_streamInit) {
      const int r = ogg_stream_packetout(&m_stream, &op);
      if (r == 1)
        return true;
      if (r < 0)
        continue;  // a hole in the data: go on with the next packet
      if (m_eos)
        return false;
    }
    ogg_page page;
    const long p = ogg_sync_pageseek(&m_sync, &page);
    if (p > 0) {
      m_gap = 0;
      if (!m_streamInit) {
        // The first beginning page whose first packet is a Vorbis identification header.
        if (!ogg_page_bos(&page) || page.body_len < 7 || page.body[0] != 1 ||
            std::memcmp(page.body + 1, "vorbis", 6) != 0)
          continue;
        m_serial = ogg_page_serialno(&page);
        ogg_stream_init(&m_stream, m_serial);
        m_streamInit = true;
      }
      if (ogg_page_serialno(&page) != m_serial)
        continue;
      ogg_stream_pagein(&m_stream, &page);
      if (ogg_page_eos(&page))
        m_eos = true;
      continue;
    }
    if (p < 0) {
      m_gap += -p;
      if (m_gap < kMaxGapBytes)
        continue;
    }
    char* buf = m_gap >= kMaxGapBytes ? nullptr : ogg_sync_buffer(&m_sync, kReadBytes);
    const unsigned n = buf ? m_src->Read(buf, kReadBytes) : 0;
    if (n == 0 || n > static_cast<unsigned>(kReadBytes)) {
      m_eos = true;
      if (!m_streamInit)
        return false;
      // Whatever the stream still holds comes out above; then the end.
      const int r = ogg_stream_packetout(&m_stream, &op);
      if (r == 1)
        return true;
      return false;
    }
    ogg_sync_wrote(&m_sync, static_cast<long>(n));
  }
}

bool COggVorbisReader::Start(NiDll::NiAudioSplitter::ICmprAudioSource* source) {
  Reset();
  m_src = source;
  if (!m_src || m_src->Seek(0, 0) != 0)
    return false;
  for (int i = 0; i < 3; ++i) {
    ogg_packet op;
    if (!RawPacket(op))
      return false;
    if (vorbis_synthesis_headerin(&m_info, &m_comment, &op) != 0)
      return false;
    m_headers.emplace_back(op.packet, op.packet + op.bytes);
  }
  return m_info.rate > 0 && m_info.channels > 0;
}

bool COggVorbisReader::Next(SPacket& packet) {
  ogg_packet op;
  while (RawPacket(op)) {
    const long block = vorbis_packet_blocksize(&m_info, &op);
    if (block <= 0)
      continue;  // not an audio packet
    if (m_prevBlock > 0)
      m_end += m_prevBlock / 4 + block / 4;
    m_prevBlock = block;
    int64_t end = m_end;
    if (op.granulepos >= 0) {
      if (!m_haveOffset) {
        m_offset = op.granulepos - m_end;
        m_haveOffset = true;
      }
      // A final page may end before the last packet's full output (trimmed end).
      end = std::min(end, op.granulepos - m_offset);
    }
    // A stream whose first granule says that leading samples are dropped starts later.
    packet.end = std::max<int64_t>(0, end + std::min<int64_t>(m_offset, 0));
    packet.data.assign(op.packet, op.packet + op.bytes);
    return true;
  }
  return false;
}

}  // namespace NmAudio
