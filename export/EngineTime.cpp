/*
 * Exports the audio as it runs, span by span, in one continuous encoder stream unless spans are
 * repeated. uWork runs each span through uExptSpan, which switches between uExptGap and uExptDilg;
 * both follow the decoder's position, write an lrc line at their start if lrc is on, and pass
 * their chunks to uChunkTo. When spans repeat, the same bytes are collected in m_Cache and written
 * again for the later passes. The progress is the sum of two atomics, one for the position and one
 * for the repeats.
 */
#include <algorithm>

#include "AppCwIfo.h"
#include "export/ExptEngine.h"
#include "outside/Audio.h"

namespace NmExptMp3 {
namespace NsEngine {

CEngineTime::CEngineTime() = default;

CEngineTime::~CEngineTime() { aUninitialize(); }

int CEngineTime::aSetCw(NiCwIfo::ICwIfo* cw, NsRule::IExptTimeRule* rule, NsExptTxt::IExptTxtRule* txtRule) {
  uSetCw(cw, txtRule);
  m_pRule = rule;
  return m_Ctrl.aBuild(cw, rule);
}

double CEngineTime::iGetProgress() { return m_RptPart.load() + m_PosPart.load(); }

bool CEngineTime::uPrepare() {
  m_pDecoder->SetTempo(m_pRule->iGetTempo());
  return true;
}

int CEngineTime::uPosMs() { return int(m_pDecoder->GetPos() * 1000.0); }

bool CEngineTime::uChunkTo(SExptCacheItem* item) {
  const uint32_t len = uEncodeChunk();
  if (!uWriteMp3(m_Out.data(), len)) return false;
  if (item && len) item->Data.Write(m_Out.data(), int(len));
  return true;
}

// Called when the decoder gives no more: fails the export if a dialogue from d on that begins
// before spanEnd was not covered. With a needed end of 4950 and spanEnd 4900, reaching 4900 is
// enough.
void CEngineTime::uCheckAudioEnd(int d, int spanEnd) {
  if (uStopAsked()) return;
  const int pos = uPosMs();
  for (int e = std::max(d, 0); e < m_pDilg->iGetDilgCount() && m_pDilg->iGetDilgBeginMs(e) < spanEnd; ++e) {
    if (pos < std::min(uNeededMs(e), spanEnd)) {
      uFailAudioShort(pos, e);
      return;
    }
  }
}

// Returns -1 only when the audio ran out, and 0 otherwise, a stop or a failed write included.
int CEngineTime::uExptGap(int d, int spanEnd, SExptCacheItem* item) {
  if (m_pTxtRule->iIsExptLrc()) {
    const int at = uHeardMs();
    uLrcLine(at, "");
    if (item) {
      item->Text.clear();
      item->LrcAtMs = at - uLenMs();
    }
  }
  const int target = d < m_pDilg->iGetDilgCount() ? m_pDilg->iGetDilgBeginMs(d) : m_AuLenMs;
  while (!uStopAsked()) {
    const int pos = uPosMs();
    if (pos >= target || pos >= spanEnd) return 0;
    if (m_AuLenMs > 0) m_PosPart.store(pos * m_PosShare / m_AuLenMs);
    if (uReadChunk() < 1) {
      uCheckAudioEnd(d, spanEnd);
      return -1;
    }
    if (!uChunkTo(item)) return 0;
  }
  return 0;
}

// Returns 1 when the next dialogue follows directly, 2 when a gap comes first and 0 when the span
// is to end.
int CEngineTime::uExptDilg(int d, int spanEnd, SExptCacheItem* item) {
  if (m_pTxtRule->iIsExptLrc()) {
    const std::string text = uDilgText(d);
    const int at = uHeardMs();
    uLrcLine(at, text.c_str());
    if (item) {
      item->Text = text;
      item->LrcAtMs = at - uLenMs();
    }
  }
  int dilgEnd = m_AuLenMs, nextBegin = m_AuLenMs;
  if (d < m_pDilg->iGetDilgCount() - 1 || d < 0) {
    dilgEnd = m_pDilg->iGetDilgEndMs(d);
    nextBegin = m_pDilg->iGetDilgBeginMs(d + 1);
  }
  while (!uStopAsked()) {
    const int pos = uPosMs();
    // Up to two seconds after a dialogue still belong to it: with its end at 5000, a next begin at
    // 6500 gives 1 there, while one at 9000 gives 2 at 7000.
    if (pos >= nextBegin) return 1;
    if (pos >= dilgEnd + 2000) return 2;
    if (pos >= spanEnd) return 0;
    if (m_AuLenMs > 0) m_PosPart.store(pos * m_PosShare / m_AuLenMs);
    if (uReadChunk() <= 0) {
      uCheckAudioEnd(d, spanEnd);
      return 0;
    }
    if (!uChunkTo(item)) return 0;
  }
  return 0;
}

void CEngineTime::uExptSpan(int i) {
  if (m_bCaching) m_Cache.clear();
  // LenMs is used here as the position where the span ends, not as a length.
  SExptOper span{};
  if (m_Ctrl.aGetSpan(i, &span) != 0) return;
  if (span.Type == 0 && uFailRead(m_pDecoder->Seek(span.BeginMs / 1000.0))) return;
  // A paragraph without dialogues reports -1: its span is one gap to its end.
  int d = span.Indx < 0 ? m_pDilg->iGetDilgCount() : span.Indx;
  bool gap = true;
  while (!uStopAsked()) {
    if (uPosMs() >= span.LenMs) break;
    SExptCacheItem* item = nullptr;
    if (m_bCaching) {
      m_Cache.emplace_back(new SExptCacheItem);
      item = m_Cache.back().get();
    }
    if (gap) {
      if (uExptGap(d, span.LenMs, item) == -1) break;
      gap = false;
    } else {
      const int r = uExptDilg(d, span.LenMs, item);
      if (r == 0) break;
      ++d;
      if (r == 2) gap = true;
    }
  }
  // A span written again from the cache is a piece of its own: its bytes end with all its audio.
  if (m_bCaching) {
    const uint32_t len = uFlushPiece();
    if (uWriteMp3(m_Out.data(), len) && len && !m_Cache.empty()) m_Cache.back()->Data.Write(m_Out.data(), int(len));
  }
}

void CEngineTime::uWork() {
  m_PosPart.store(0);
  m_RptPart.store(0);
  const int n = m_Ctrl.aGetSpanCount();
  const bool P = m_pRule->iIsPrgpMode();
  const int R = m_pRule->iGetPrgpRptTms();
  m_bCaching = P && R >= 2;
  // Each repeat pass takes 0.02 of the progress: with R 3 and 10 spans the position gets 0.96,
  // step is 0.002 and k runs to 20, which makes 0.04 for the repeats.
  m_PosShare = 1 - (R - 1) * 0.02;
  const double step = R >= 2 && n > 0 ? 0.02 / n : 0;
  int k = 1;
  for (int i = 0; i < n && !uStopAsked(); ++i) {
    uExptSpan(i);
    if (m_bCaching) {
      for (int pass = 1; pass < R && !uStopAsked(); ++pass) {
        for (auto& item : m_Cache) {
          if (uStopAsked()) break;
          if (m_pTxtRule->iIsExptLrc()) uLrcLine(uLenMs() + item->LrcAtMs, item->Text.c_str());
          const int size = uReadWhole(item->Data);
          if (!uWriteMp3(m_Copy.data(), size_t(size))) break;
        }
        m_RptPart.store(k * step);
        k += 1;
      }
    } else {
      k += R - 1;
    }
  }
  m_Cache.clear();
  m_PosPart.store(1);
  m_RptPart.store(0);
}

}  // namespace NsEngine
}  // namespace NmExptMp3
