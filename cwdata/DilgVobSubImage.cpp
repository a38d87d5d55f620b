/*
 * Prepares and scales subtitle pictures for a dialogue set whose header, meter and decoder belong
 * to the caller. SetHdr gives a new palette to the meter at once but only marks the decoder as out
 * of date, and ReadyDecoder passes it on before the next picture. The order is therefore SetHdr,
 * AddPacketWidth for the packets, ReadyDecoder, then StretchImage, which relies on the width
 * measured so far.
 */
#include "cwdata/DilgVobSubImage.h"

#include <cstring>

#include "cwdata/CDilgTrgtItem.h"
#include "cwdata/vobsub/CVobSubImageFastStretch.h"
#include "cwdata/vobsub/CVobSubImgGetW.h"

namespace NmCwFileV3 {
namespace DilgVobSub {

void SetHdr(SDilgSetHdr& hdr, std::unique_ptr<NmMtrlCommon::CVobSubImgGetW>& meter,
            bool* decoderReady, bool VsIC, const uint8_t* palette64, const uint8_t* colours16) {
  hdr.hasVobS = true;
  hdr.VsIC = VsIC;
  // A null table keeps what the header already holds. A given one must be at least as long as the
  // header's array, since the whole array is filled.
  if (palette64) std::memcpy(hdr.VsOP, palette64, sizeof(hdr.VsOP));
  if (colours16) std::memcpy(hdr.VsCP, colours16, sizeof(hdr.VsCP));
  if (!meter) meter.reset(new NmMtrlCommon::CVobSubImgGetW);
  meter->SetPalette(VsIC, hdr.VsOP, hdr.VsCP);
  *decoderReady = false;
}

void GetHdr(const SDilgSetHdr& hdr, bool* hasVobS, const uint8_t** palette64, bool* VsIC,
            const uint8_t** colours16) {
  if (hasVobS) *hasVobS = hdr.hasVobS;
  if (palette64) *palette64 = hdr.VsOP;
  if (VsIC) *VsIC = hdr.VsIC;
  if (colours16) *colours16 = hdr.VsCP;
}

void AddPacketWidth(SDilgSetHdr& hdr, std::unique_ptr<NmMtrlCommon::CVobSubImgGetW>& meter,
                    const SVobSubPacket& p) {
  if (!meter) meter.reset(new NmMtrlCommon::CVobSubImgGetW);
  meter->aAddPacket(p.bytes.data(), p.VPL, p.VDL);
  hdr.VsMW = meter->aGetWidth();
}

void ReadyDecoder(const SDilgSetHdr& hdr,
                  std::unique_ptr<NmMtrlCommon::CVobSubImageFastStretch>& decoder,
                  bool* decoderReady, int* width, int* height) {
  // StretchImage leaves both sizes alone when the packet has no picture, so the caller is then
  // left with 1 x 1.
  if (width) *width = 1;
  if (height) *height = 1;
  if (!decoder) decoder.reset(new NmMtrlCommon::CVobSubImageFastStretch);
  if (!*decoderReady) {
    decoder->SetPalette(hdr.VsIC, hdr.VsOP, hdr.VsCP);
    *decoderReady = true;
  }
}

int StretchImage(const SDilgSetHdr& hdr, NmMtrlCommon::CVobSubImageFastStretch& decoder,
                 const SVobSubPacket& p, int maxWidth, double scale, uint32_t** pixels,
                 int* width, int* height) {
  if (!p.aIsPresent()) return -1;
  // With VsMW 400 and scale 1.5 the target is 600, cut to 500 by a maxWidth of 500. The raise to 1
  // comes last so that it also covers a maxWidth of 0 or below.
  int target = static_cast<int>(hdr.VsMW * scale);
  if (target > maxWidth) target = maxWidth;
  if (target < 1) target = 1;
  return decoder.GetStretchImage32(p.bytes.data(), p.VPL, p.VDL, target, hdr.VsMW, pixels, width,
                                   height);
}

}  // namespace DilgVobSub
}  // namespace NmCwFileV3
