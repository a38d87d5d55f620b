// Plain rules of the courseware splitter: where the segment boundaries go, how segments are
// numbered and how source times move into a segment.
#pragma once

#include <QString>
#include <vector>

namespace NmSplitter {

// Boundaries for n segments over paragraph delimiters: dlmtEndMs holds the end times of
// paragraphs 0 .. P - 2, lenMs the audio length. One paragraph index per segment border.
// *evenSpread (when given) tells whether the rounds gave up and the even spread was used.
std::vector<int> ChooseSegBounds(const std::vector<int>& dlmtEndMs, int prgpCount, int lenMs, int n,
                                 bool* evenSpread = nullptr);

// The even spread over the paragraph indices: trunc(((k + 1) * P + 0.5) / n) - 1.
int EvenSpreadBound(int k, int prgpCount, int n);

// "1" .. "9" below ten segments, "01" .. "10" from ten on; number is 1-based.
QString SegNumberText(int number, int segCount);

// Source times moved into a segment that starts at startMs and lasts lenMs.
int ShiftDilgBegin(int ms, int startMs, int lenMs);
int ShiftDilgEnd(int ms, int startMs, int lenMs);
int ShiftDlmt(int ms, int startMs, int lenMs);

// Delimiters closer than this to a segment's start or end are dropped from it.
constexpr int kMinDlmtGapMs = 20000;

// Which of the delimiters (by index into dlmtEndMs) a segment [startMs, endMs] keeps.
std::vector<int> KeptDlmts(const std::vector<int>& dlmtEndMs, int startMs, int endMs);

// Which dialogues (begin and end ms) belong to the segment asked for as [beginMs, endMs]: those
// that share a stretch of time with it; one without length where it begins, in [beginMs, endMs).
std::vector<int> SegDilgs(const std::vector<std::pair<int, int>>& dilgMs, int beginMs, int endMs);

// The delimiters (indices into dlmtEndMs) that can be segment boundaries: strictly inside the
// audio and later than every earlier one offered, so that boundaries in index order always
// give segments of some length.
std::vector<int> OfferedDlmts(const std::vector<int>& dlmtEndMs, int lenMs);

}  // namespace NmSplitter
