/*
 * Exports a courseware dialogue by dialogue as MP3 pieces that can be spliced and repeated without
 * encoding them again. uPrepare encodes the pause blocks once; uWork then walks the groups on the
 * worker thread, and uExptOper decodes, encodes and flushes each dialogue, adds its pause and
 * writes its repeats. When whole groups repeat, the pieces also go to m_Cache and the later passes
 * are written from there. m_OperDone is atomic, so iGetProgress can read it while the worker
 * counts.
 */
#include <algorithm>
#include <cmath>

#include "AppCwIfo.h"
#include "export/ExptEngine.h"
#include "outside/Audio.h"
#include "platform/PlatformRandom.h"

namespace NmExptMp3 {
namespace NsEngine {

CEngineDilg::CEngineDilg() = default;

// The worker runs this class's uWork, so it is stopped and joined here, before the members it uses
// are destroyed.
CEngineDilg::~CEngineDilg() { aUninitialize(); }

int CEngineDilg::aSetCw(NiCwIfo::ICwIfo* cw, NsRule::IExptDilgRules* rule, NsExptTxt::IExptTxtRule* txtRule) {
  uSetCw(cw, txtRule);
  m_pRule = rule;
  return m_Ctrl.aBuild(cw, rule);
}

double CEngineDilg::iGetProgress() {
  const int n = aGetOperCount();
  return n > 0 ? double(m_OperDone.load()) / n : 0.0;
}

bool CEngineDilg::uPrepare() {
  m_Pause1s.Clear();
  m_Pause200.Clear();
  // Faint noise from -3 to 3, not digital zero: a raw 0 gives -3 and 32767 gives 3.
  for (int i = 0; i < m_FramesPerChunk * 2; ++i)
    m_Pcm16[size_t(i)] = int16_t(int(NmPlatform::Rand15() / 32767.0 * 6.0 - 3.0));
  // Each block is a piece of its own that lasts about its time, the codec's delay and the
  // encoder's end padding included.
  struct {
    NmUtils::NmDataBuf::CExpDataBufMem* block;
    int ms;
  } blocks[] = {{&m_Pause200, 200}, {&m_Pause1s, 1000}};
  for (const auto& b : blocks) {
    // At 44100 Hz in and out the delay and padding take about 43.2 ms, so a 200 ms block has 156.8
    // ms left, or 12 chunks of 576 frames.
    const int chunks = std::max(1, int((b.ms - m_DelayMs - m_EndPadMs) * m_Rate / 1000.0 / m_FramesPerChunk));
    for (int k = 0; k < chunks && m_State.load() != kWork_StopAsked; ++k) {
      const uint32_t len = uEncodeChunk();
      b.block->Write(m_Out.data(), int(len));
    }
    const uint32_t len = uFlushPiece();
    b.block->Write(m_Out.data(), int(len));
  }
  return true;
}

bool CEngineDilg::uWriteBlock(const uint8_t* data, size_t len, bool buffered) {
  if (!uWriteMp3(data, len)) return false;
  if (buffered && len) m_Rendition.Write(data, int(len));
  return true;
}

void CEngineDilg::uExptOper(int op, SExptCacheItem* item) {
  SExptOper o{};
  if (m_Ctrl.aGetOper(op, &o) != 0) return;
  const bool buffered = o.RptTms >= 2 || item;
  if (item) item->RptTms = o.RptTms;
  if (buffered) m_Rendition.Clear();
  m_pDecoder->SetTempo(o.Tempo);
  if (m_pTxtRule->iIsExptLrc()) {
    const std::string text = uDilgText(o.Indx);
    const int at = uHeardMs();
    uLrcLine(at, text.c_str());
    if (item) {
      item->Text = text;
      // An offset from the written length, so a later pass can place the line anew.
      item->LrcAtMs = at - uLenMs();
    }
  }
  // A seek past the end finds the audio shorter than the courseware says.
  const int sought = o.Type == 0 ? m_pDecoder->Seek(o.BeginMs / 1000.0) : 0;
  if (uFailRead(sought)) return;
  bool ended = sought != 0;
  // The frames at the tempo that cover the dialogue; what the last chunk reads past them is
  // silenced, so the next dialogue's first samples are not heard in this one.
  const int64_t want = int64_t(std::ceil(o.LenMs * double(m_Rate) / (10.0 * std::max(1, o.Tempo)) - 1e-6));
  int64_t frames = 0;
  for (int64_t t = 0; !ended && !uStopAsked() && t < want; t += m_FramesPerChunk) {
    const int got = uReadChunk();
    if (got <= 0) {
      ended = true;
      break;
    }
    frames += uFramesIn(got);
    if (want - t < m_FramesPerChunk)
      std::fill(m_Pcm16.begin() + 2 * (want - t), m_Pcm16.end(), int16_t(0));
    const uint32_t len = uEncodeChunk();
    if (!uWriteBlock(m_Out.data(), len, buffered)) return;
  }
  // The rendition's bytes hold all of its audio and nothing of what is spliced after them.
  const uint32_t len = uFlushPiece();
  if (!uWriteBlock(m_Out.data(), len, buffered)) return;
  if (ended && !uStopAsked()) {
    // Back to the audio's own time: 44100 frames at 44100 Hz and tempo 50 cover 500 ms of it. With
    // no frames read, BeginMs proves nothing, so a shorter duration replaces it.
    int reached = o.BeginMs + int(frames * 10.0 * o.Tempo / m_Rate);
    if (frames == 0) {
      const double seconds = m_pDecoder->GetDuration();
      if (seconds > 0 && seconds * 1000.0 < reached) reached = int(seconds * 1000.0);
    }
    if (reached < uNeededMs(o.Indx)) {
      uFailAudioShort(reached, o.Indx);
      return;
    }
  }
  if (o.PauseMs > 0) {
    const int seconds = o.PauseMs / 1000;
    // The rest is rounded to the nearest fifth: 1500 ms gives one second and three fifths, 1950 ms
    // one second and five.
    const int fifths = (o.PauseMs % 1000 + 100) / 200;
    int size = uReadWhole(m_Pause1s);
    for (int i = 0; i < seconds; ++i)
      if (!uWriteBlock(m_Copy.data(), size_t(size), buffered)) return;
    size = uReadWhole(m_Pause200);
    for (int i = 0; i < fifths; ++i)
      if (!uWriteBlock(m_Copy.data(), size_t(size), buffered)) return;
  }
  if (buffered) {
    const int size = uReadWhole(m_Rendition);
    if (item) item->Data.Write(m_Copy.data(), size);
    // The first rendition went out while it was encoded, so this starts at 1.
    for (int i = 1; i < o.RptTms; ++i)
      if (!uWriteMp3(m_Copy.data(), size_t(size))) return;
  }
}

void CEngineDilg::uWork() {
  m_OperDone.store(0);
  const int groups = m_Ctrl.aGetGroupCount();
  for (int g = 0; g < groups && !uStopAsked(); ++g) {
    const int R = m_pRule->iGetPrgpRptTms();
    const bool cached = m_pRule->iIsPrgpMode() && R >= 2;
    if (cached) m_Cache.clear();
    int first = -1, last = -1;
    m_Ctrl.aGetGroup(g, &first, &last);
    if (first < 0) continue;
    for (int op = first; op <= last && !uStopAsked(); ++op) {
      if (cached) {
        m_Cache.emplace_back(new SExptCacheItem);
        uExptOper(op, m_Cache.back().get());
      } else {
        uExptOper(op, nullptr);
      }
      m_OperDone.fetch_add(1);
    }
    if (!cached) continue;
    for (int r = 1; r < R && !uStopAsked(); ++r) {
      for (auto& item : m_Cache) {
        if (uStopAsked()) break;
        if (m_pTxtRule->iIsExptLrc()) uLrcLine(uLenMs() + item->LrcAtMs, item->Text.c_str());
        const int size = uReadWhole(item->Data);
        // Each item holds one rendition with its pause; the last pass writes it once, the earlier
        // ones RptTms times.
        const int n = r == R - 1 ? 1 : item->RptTms;
        for (int k = 0; k < n; ++k)
          if (!uWriteMp3(m_Copy.data(), size_t(size))) break;
      }
    }
  }
  m_Cache.clear();
}

}  // namespace NsEngine
}  // namespace NmExptMp3
