/*
 * Brings decoded frames to one fixed output format, rate and channel count through a libswresample
 * context. A context fits a single input format, so the caller checks a frame with NeedsSetup and,
 * when that is true, drains the old context with Flush and calls Setup. MaxOut then gives the size
 * for the buffer that Convert fills. Flush also fetches the tail after the last frame.
 */
#include "outside/Vandrel/CPcmConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "outside/Vandrel.h"

namespace NmVandrel {

using namespace NiDll::NiFFmpeg;

namespace {

// The frame's layout; one without a known channel order gets the default order for its count.
void InputLayout(const AVFrame* frame, AVChannelLayout* out) {
  *out = AVChannelLayout{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE || frame->ch_layout.order == AV_CHANNEL_ORDER_AMBISONIC) {
    if (av_channel_layout_copy(out, &frame->ch_layout) == 0)
      return;
  }
  av_channel_layout_default(out, frame->ch_layout.nb_channels);
}

// Tells apart native layouts of equal channel count, such as 5.1 with side and 5.1 with back
// speakers. Other orders give 0.
uint64_t LayoutKey(const AVFrame* frame) {
  return frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame->ch_layout.u.mask : 0;
}

}  // namespace

CPcmConverter::CPcmConverter(int outFormat, int outRate, int outChannels)
    : m_outFormat(outFormat), m_outRate(outRate), m_outChannels(outChannels) {}

CPcmConverter::~CPcmConverter() { Reset(); }

void CPcmConverter::Reset() {
  if (m_swr)
    swr_free(&m_swr);
  m_inFormat = -1;
  m_inRate = 0;
  m_inChannels = 0;
  m_inMask = 0;
}

bool CPcmConverter::NeedsSetup(const AVFrame* frame) const {
  return !m_swr || frame->format != m_inFormat || frame->sample_rate != m_inRate ||
         frame->ch_layout.nb_channels != m_inChannels || LayoutKey(frame) != m_inMask;
}

int CPcmConverter::Setup(const AVFrame* frame) {
  // Drops what the old context still holds and sets the input fields back, so a failure below
  // leaves NeedsSetup true.
  Reset();
  if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0 || frame->format < 0)
    return kTranscodeErr_SampleFormat;
  AVChannelLayout inLayout{};
  InputLayout(frame, &inLayout);
  AVChannelLayout outLayout{};
  av_channel_layout_default(&outLayout, m_outChannels);
  int rc = swr_alloc_set_opts2(&m_swr, &outLayout, AVSampleFormat(m_outFormat), m_outRate, &inLayout,
                               AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  if (rc < 0 || !m_swr || swr_init(m_swr) < 0) {
    if (m_swr)
      swr_free(&m_swr);
    return kTranscodeErr_ResampleInit;
  }
  m_inFormat = frame->format;
  m_inRate = frame->sample_rate;
  m_inChannels = frame->ch_layout.nb_channels;
  m_inMask = LayoutKey(frame);
  return 0;
}

int CPcmConverter::MaxOut(int inFrames) const {
  if (!m_swr)
    return 0;
  // An upper bound that counts samples already buffered inside, so it can exceed the plain rate
  // ratio.
  const int n = swr_get_out_samples(m_swr, inFrames);
  return n > 0 ? n : 0;
}

int CPcmConverter::Convert(const AVFrame* frame, int skip, uint8_t** out, int outCap) {
  if (!m_swr)
    return -1;
  if (skip < 0)
    skip = 0;
  if (skip >= frame->nb_samples)
    return 0;
  const AVSampleFormat fmt = AVSampleFormat(frame->format);
  const int bytes = av_get_bytes_per_sample(fmt);
  const bool planar = av_sample_fmt_is_planar(fmt) != 0;
  const int planes = planar ? frame->ch_layout.nb_channels : 1;
  const int kMaxPlanes = 64;
  if (planes > kMaxPlanes || !frame->extended_data)
    return -1;
  const uint8_t* src[kMaxPlanes] = {};
  // Bytes from one sample frame to the next within a plane. For 16-bit stereo and a skip of 100,
  // packed data has a step of 4 and starts 400 bytes in; planar data has a step of 2 and starts
  // 200 bytes into each plane.
  const size_t step = size_t(planar ? bytes : bytes * frame->ch_layout.nb_channels);
  for (int p = 0; p < planes; ++p)
    src[p] = frame->extended_data[p] + size_t(skip) * step;
  return swr_convert(m_swr, out, outCap, src, frame->nb_samples - skip);
}

int CPcmConverter::Flush(uint8_t** out, int outCap) {
  if (!m_swr)
    return 0;
  // A null input makes swr_convert give out what it has buffered.
  const int n = swr_convert(m_swr, out, outCap, nullptr, 0);
  return n > 0 ? n : 0;
}

}  // namespace NmVandrel
