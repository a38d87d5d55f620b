/*
 * Reduces a stretch of audio to one lowest and one highest sample per pixel column and paints the
 * span between them. aOpenCw fixes the byte rate, iSetWidth sizes the column arrays, aReadWindow
 * fills them with samples and then rows, and aPaint only draws the rows of the last read. So width
 * and format must be settled before a read, and a read must precede painting. Without a decoder a
 * read gives a flat middle line.
 */
#include "views/AudioDrawWaveform.h"

#include <algorithm>

#include "base/DbgGlobal.h"
#include "shell/CAudioDllWrapper.h"

namespace NmDrawAudioWave {
namespace NmComm {

CAudioDrawWaveform::CAudioDrawWaveform() {
  m_pDecoder = NiDll::NiAudioDll::CAudioDllWrapper::NewAudioDecoder(4);
  if (m_pDecoder) m_pDecoder->Init();
}

CAudioDrawWaveform::~CAudioDrawWaveform() {
  if (m_pDecoder) {
    m_pDecoder->Uninit();
    delete m_pDecoder;
  }
}

int CAudioDrawWaveform::iSetWidth(int width) {
  if (width < 0) width = 0;
  // A repeated width keeps the arrays and the last read's results; a new one replaces them with
  // zeros. Width 0 still gets one element, so the pointers are not null after this call.
  if (width != m_nWidth || !m_pMin) {
    const int n = width > 0 ? width : 1;
    m_pMin.reset(new int[n]());
    m_pMax.reset(new int[n]());
    m_pTop.reset(new int[n]());
    m_pBottom.reset(new int[n]());
    m_pAsked.reset(new int[n]());
  }
  m_nWidth = width;
  return 0;
}

int CAudioDrawWaveform::aOpenCw(const wchar_t* path) {
  if (!m_pDecoder) return 0;
  m_pDecoder->Open(path ? path : L"");
  int rate = 0, channels = 0, bits = 0;
  // When no usable format comes back, the earlier values stay, at first 44100 Hz, one channel and
  // 16 bits.
  if (m_pDecoder->GetFormat(&rate, &channels, &bits) >= 0 && rate > 0 && channels > 0) {
    m_nRate = rate;
    m_nChannels = channels;
    if (bits == 8) {
      m_nBytesPerSample = 1;
    } else {
      if (bits != 16) NM_LOG_NOFUNC(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Mdi, "bits per sampe is not 8 or 16!\n");
      m_nBytesPerSample = 2;
    }
  }
  m_nBytesPerSec = m_nBytesPerSample * m_nRate * m_nChannels;
  return 0;
}

int CAudioDrawWaveform::aCloseCw() {
  if (m_pDecoder) m_pDecoder->Close();
  return 0;
}

int CAudioDrawWaveform::aReadWindow(int beginMs, int zoom, int height) {
  if (!m_pMin) iSetWidth(m_nWidth);
  const double m = zoom / 100.0;
  const int w = m_nWidth;
  std::fill(m_pMin.get(), m_pMin.get() + std::max(w, 1), 0);
  std::fill(m_pMax.get(), m_pMax.get() + std::max(w, 1), 0);
  std::fill(m_pAsked.get(), m_pAsked.get() + std::max(w, 1), 0);
  if (m_pDecoder) {
    m_pDecoder->Seek(beginMs / 1000.0);
    const int perCol = static_cast<int>(m * m_nBytesPerSec / 1000);
    const int need = (perCol / 16 + 2) * 16;
    if (m_nBufCap < need) {
      m_pBuf.reset(new uint8_t[need]);
      m_nBufCap = need;
    }
    const int frame = 2 * m_nChannels;
    int64_t consumed = 0;
    for (int c = 0; c < w; ++c) {
      // Each column's end is computed from the window's start and compared with the bytes really
      // read, so rounding doesn't add up. At zoom 1050 and 88200 bytes per second the first ends
      // are 10 ms and 21 ms, giving reads of 882 and 970 bytes.
      const int64_t target = static_cast<int64_t>((c + 1) * m) * m_nBytesPerSec / 1000;
      int64_t want = target - consumed;
      if (want > m_nBufCap) want = m_nBufCap;
      if (want % frame) want += frame - want % frame;
      if (want > m_nBufCap) want -= frame;
      // Rounding up earlier can already have passed this column's end; one frame is still read so
      // that the column gets a sample.
      if (want <= 0) want = frame;
      m_pAsked[c] = static_cast<int>(want);
      const int got = m_pDecoder->Read(m_pBuf.get(), static_cast<int>(want));
      if (got <= 0) break;
      consumed += got;
      int lo, hi;
      if (m_nBytesPerSample == 1) {
        lo = 255;
        hi = -255;
        for (int i = 0; i < got; i += m_nChannels) {
          const int v = m_pBuf[i];
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
      } else {
        lo = 65535;
        hi = -65535;
        const int samples = got / 2;
        for (int i = 0; i < samples; i += m_nChannels) {
          const int v = static_cast<int16_t>(m_pBuf[2 * i] | (m_pBuf[2 * i + 1] << 8));
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
      }
      m_pMin[c] = lo;
      m_pMax[c] = hi;
    }
  }
  double sumMid = 0, sumRange = 0;
  for (int c = 0; c < w; ++c) {
    sumMid += (m_pMin[c] + m_pMax[c]) / 2.0;
    sumRange += m_pMax[c] - m_pMin[c];
  }
  const double C = w > 0 ? sumMid / w : 0.0;
  const double A = w > 0 ? sumRange / w : 0.0;
  const int H = height > 0 ? height : 1;
  for (int c = 0; c < w; ++c) {
    int top = H / 2, bottom = H / 2;
    // Silence (or nothing decoded): every column on the middle row.
    if (A > 0) {
      // C centres the picture, which also removes the offset of unsigned 8-bit samples, and a
      // column of average range A covers a quarter of the height. With H 100, C 0 and A 2000,
      // samples -1000 and 1000 give rows 37 and 62; rows outside the picture are clamped below.
      top = static_cast<int>((m_pMin[c] - C) * H / (4 * A) + H / 2);
      bottom = static_cast<int>((m_pMax[c] - C) * H / (4 * A) + H / 2);
    }
    m_pTop[c] = std::max(0, std::min(H - 1, top));
    m_pBottom[c] = std::max(0, std::min(H - 1, bottom));
  }
  return 0;
}

int CAudioDrawWaveform::aPaint(uint32_t* buffer, int height, uint32_t background, uint32_t wave) const {
  const int w = m_nWidth;
  if (!buffer || w <= 0 || height <= 0) return 0;
  std::fill(buffer, buffer + static_cast<size_t>(w) * height, background);
  if (!m_pTop) return 0;
  for (int c = 0; c < w; ++c) {
    const int b = std::min(m_pBottom[c], height - 1);
    for (int r = std::max(0, m_pTop[c]); r <= b; ++r) buffer[static_cast<size_t>(r) * w + c] = wave;
  }
  return 0;
}

}  // namespace NmComm
}  // namespace NmDrawAudioWave
