// The VobSub picture steps that the target and native dialogue sets share: the palette of the
// set's header, the width meter and the scaled picture of one dialogue.
#pragma once

#include <cstdint>
#include <memory>

#include "cwdata/SDilgSetHdr.h"

namespace NmMtrlCommon {
class CVobSubImageFastStretch;
class CVobSubImgGetW;
}  // namespace NmMtrlCommon

namespace NmCwFileV3 {

struct SVobSubPacket;

namespace DilgVobSub {

// Stores the palette in hdr, hands it to the width meter (made on first use) and marks the
// decoder not ready.
void SetHdr(SDilgSetHdr& hdr, std::unique_ptr<NmMtrlCommon::CVobSubImgGetW>& meter,
            bool* decoderReady, bool VsIC, const uint8_t* palette64, const uint8_t* colours16);
void GetHdr(const SDilgSetHdr& hdr, bool* hasVobS, const uint8_t** palette64, bool* VsIC,
            const uint8_t** colours16);
// Measures a new packet and stores the widest picture so far in hdr.VsMW.
void AddPacketWidth(SDilgSetHdr& hdr, std::unique_ptr<NmMtrlCommon::CVobSubImgGetW>& meter,
                    const SVobSubPacket& p);
// Sets the size outputs to 1 x 1 and makes the decoder ready for hdr's palette.
void ReadyDecoder(const SDilgSetHdr& hdr,
                  std::unique_ptr<NmMtrlCommon::CVobSubImageFastStretch>& decoder,
                  bool* decoderReady, int* width, int* height);
// The picture of p scaled to hdr.VsMW * scale, at most maxWidth; -1 without a picture.
int StretchImage(const SDilgSetHdr& hdr, NmMtrlCommon::CVobSubImageFastStretch& decoder,
                 const SVobSubPacket& p, int maxWidth, double scale, uint32_t** pixels,
                 int* width, int* height);

}  // namespace DilgVobSub
}  // namespace NmCwFileV3
