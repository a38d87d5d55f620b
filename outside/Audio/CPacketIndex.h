// Exact packet positions and times of a stream whose container gives no exact timestamps after a
// seek (raw MP3, AAC, AC-3 ...), built by one pass of the demuxer over the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVFormatContext;

namespace NmAudio {

class CPacketIndex {
 public:
  struct SEntry {
    int64_t pos;    // byte position of the packet in the file
    int64_t pts;    // in the stream's time base
    int64_t start;  // first sample of the packet's output, counted from the stream's first packet
  };

  // Reads every packet of the stream; false when it holds none. Leaves the demuxer at the end.
  bool Build(AVFormatContext* fmt, int stream, int sampleRate);

  bool Empty() const { return m_entries.empty(); }
  size_t Size() const { return m_entries.size(); }
  const SEntry& At(size_t i) const { return m_entries[i]; }

  // First and one-past-last sample that a decoder from the start delivers (skipped encoder delay
  // and padding excluded), counted like SEntry::start.
  int64_t ValidBegin() const { return m_validBegin; }
  int64_t ValidEnd() const { return m_validEnd; }

  // The last packet that starts at or before sample; 0 when none does.
  size_t FindBySample(int64_t sample) const;
  // The packet at that byte position; -1 when none is.
  long FindByPos(int64_t pos) const;

 private:
  std::vector<SEntry> m_entries;
  int64_t m_validBegin = 0;
  int64_t m_validEnd = 0;
};

}  // namespace NmAudio
