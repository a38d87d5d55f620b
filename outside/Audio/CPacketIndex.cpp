/*
 * Walks the demuxer once, noting byte position, timestamp and first output sample of the packets
 * it keeps, then answers lookups by binary search. FindBySample needs starts that never decrease,
 * which Build enforces; FindByPos needs packets that arrived in ascending file position.
 */
#include "outside/Audio/CPacketIndex.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

namespace NmAudio {

bool CPacketIndex::Build(AVFormatContext* fmt, int stream, int sampleRate) {
  m_entries.clear();
  m_validBegin = m_validEnd = 0;
  AVStream* st = fmt->streams[stream];
  const AVRational tb = st->time_base;
  const AVRational sampleTb{1, sampleRate};
  AVPacket* pkt = av_packet_alloc();
  if (!pkt)
    return false;
  int64_t nextPts = AV_NOPTS_VALUE;
  int64_t nextStart = 0;
  bool first = true;
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index != stream || pkt->pos < 0) {
      av_packet_unref(pkt);
      continue;
    }
    int64_t pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : nextPts;
    // Only a first packet without a timestamp gets here; later ones continue from the packet
    // before.
    if (pts == AV_NOPTS_VALUE)
      pts = 0;
    // Example: 2160 ticks of 1/90000 s after the first packet are sample 1152 at 48000 Hz.
    int64_t start = first ? 0 : av_rescale_q(pts - m_entries.front().pts, tb, sampleTb);
    if (!first && start < nextStart)
      start = nextStart;  // never go back
    const int64_t dur = pkt->duration > 0 ? av_rescale_q(pkt->duration, tb, sampleTb) : 0;
    int64_t skip = 0, discard = 0;
    size_t sdSize = 0;
    const uint8_t* sd = av_packet_get_side_data(pkt, AV_PKT_DATA_SKIP_SAMPLES, &sdSize);
    // The side data opens with two little-endian 32-bit counts: samples to drop at the front, then
    // at the end.
    if (sd && sdSize >= 8) {
      skip = AV_RL32(sd);
      discard = AV_RL32(sd + 4);
    }
    if (first)
      m_validBegin = skip;
    if (dur > 0)
      m_validEnd = std::max(m_validEnd, start + dur - discard);
    m_entries.push_back({pkt->pos, pts, start});
    nextPts = pts + std::max<int64_t>(pkt->duration, 0);
    nextStart = start + dur;
    first = false;
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  // Keeps the range empty rather than reversed.
  if (m_validEnd < m_validBegin)
    m_validEnd = m_validBegin;
  return !m_entries.empty();
}

size_t CPacketIndex::FindBySample(int64_t sample) const {
  // Finds the first packet starting after sample and steps back one: with starts 0, 1152 and 2304,
  // sample 2000 gives index 1.
  auto it = std::upper_bound(m_entries.begin(), m_entries.end(), sample,
                             [](int64_t s, const SEntry& e) { return s < e.start; });
  if (it == m_entries.begin())
    return 0;
  return static_cast<size_t>(it - m_entries.begin()) - 1;
}

long CPacketIndex::FindByPos(int64_t pos) const {
  auto it = std::lower_bound(m_entries.begin(), m_entries.end(), pos,
                             [](const SEntry& e, int64_t p) { return e.pos < p; });
  if (it == m_entries.end() || it->pos != pos)
    return -1;
  return static_cast<long>(it - m_entries.begin());
}

}  // namespace NmAudio
