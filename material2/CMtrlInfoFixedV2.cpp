/*
 * Reads a material file into a header, a paragraph block and a dialogue block, and writes them
 * back. A load goes through uLoad, which vets the file, and uRead, which checks each block against
 * the file size before parsing it. Saves build the whole file in memory and replace the old one,
 * working on a copy of the header that becomes m_hdr only once the write succeeded. Exceptions
 * raised while reading or saving turn into error codes, but CreateNew lets them through. For
 * editing, a map of the dialogue range of each paragraph is derived as well.
 */
#include "material2/CMtrlInfoFixedV2.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "material2/CBytesV2.h"
#include "material2/CFileAccessV2.h"
#include "material2/MtrlErrV2.h"
#include "platform/PlatformEntry.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformReader.h"
#include "platform/PlatformText.h"

namespace NmPellory {

namespace {

std::string FsPath(const std::wstring& name) { return NmPlatform::ToFsPath(NmPlatform::WideToUtf8(name)); }

// The bytes [off, off + len) of the open file. Bytes past the size found at the open are a file
// too short for what it says it holds; a read that fails within it is no fault of the file.
void ReadAt(NmPlatform::CRegularFileReader& in, int64_t off, size_t len, uint8_t* out) {
  if (off < 0) ThrowMtrlErr(kMtrlV2Err_SeekRead);
  if (off + static_cast<int64_t>(len) > in.Size()) ThrowMtrlErr(kMtrlV2Err_Read);
  if (len && in.ReadAt(off, out, len) != 0) ThrowMtrlErr(kMtrlV2Err_Unreadable);
}

// A block that lies inside the file behind its header, not longer than limit.
void CheckBlock(int64_t off, int64_t len, int64_t fileSize, int64_t limit) {
  // An empty block passes when its offset lies within the file; one that starts inside the header
  // does not.
  if (off < static_cast<int64_t>(kFileHdrSize) || len < 0 || len > limit || off + len > fileSize)
    ThrowMtrlErr(kMtrlV2Err_Format);
}

void Place(std::vector<uint8_t>& image, int64_t at, const std::vector<uint8_t>& block) {
  const size_t end = static_cast<size_t>(at) + block.size();
  // Grows the image with zeros when the block ends past it, but never shortens it.
  if (image.size() < end) image.resize(end, 0);
  if (!block.empty()) std::memcpy(image.data() + at, block.data(), block.size());
}

}  // namespace

std::wstring CMtrlInfoFixedV2::FileNameOf(const std::wstring& base) { return base + L".mf2"; }

void CMtrlInfoFixedV2::Unload() {
  m_hdr = SMtrlFileHdrV2();
  m_hdrChanged = false;
  m_prgp.Clear();
  m_dilg.Clear();
  m_map.clear();
  // Without a name there is no target, and SaveNew answers kMtrlV2Err_Internal.
  m_fileName.clear();
  m_loaded = false;
}

uint32_t CMtrlInfoFixedV2::LoadForEdit(const std::wstring& fileName) { return uLoad(fileName, true); }

uint32_t CMtrlInfoFixedV2::LoadReadOnly(const std::wstring& fileName) { return uLoad(fileName, false); }

uint32_t CMtrlInfoFixedV2::uLoad(const std::wstring& fileName, bool editing) {
  Unload();
  const std::string path = FsPath(fileName);
  // a FIFO, device or folder of that name would block or fail the reads: refused unopened
  NmPlatform::SEntryInfo st;
  if (NmPlatform::ProbeEntry(path, true, &st) == 0 && !st.regular) return kMtrlV2Err_Unreadable;
  if (editing) {
    // Only editing needs write access, and only here may the file's mode be changed; a read-only
    // load goes straight to the open.
    switch (RepairFileAccess(path)) {
      case kFileAccess_ReadWrite: break;
      case kFileAccess_Missing: return kMtrlV2Err_NotExist;
      case kFileAccess_ReadOnly: return kMtrlV2Err_Unwritable;
      case kFileAccess_WriteOnly:
      case kFileAccess_None: return kMtrlV2Err_Unreadable;
      default: return kMtrlV2Err_Internal;
    }
  }
  // Opened without waiting for a FIFO put there since; a material above the input bound is not
  // read, as its blocks could claim that much memory.
  NmPlatform::CRegularFileReader in;
  if (const int err = in.Open(path, NmPlatform::kMaxInputFileBytes))
    return err == EINVAL || err == EISDIR || err == EFBIG ? kMtrlV2Err_Unreadable : kMtrlV2Err_Open;
  uint32_t code = 0;
  try {
    uRead(in);
  } catch (const CMtrlErrV2& e) {
    code = e.code;
  } catch (...) {
    code = kMtrlV2Err_Unknown;
  }
  in.Close();
  if (code != 0) {
    // uRead may have parsed one block before it failed, so that half is dropped.
    Unload();
    return code;
  }
  m_fileName = fileName;
  m_loaded = true;
  // A read-only load leaves the map empty, and PrgpDilgRange then answers -1 for any index.
  if (editing) RecomputeMap();
  return 0;
}

void CMtrlInfoFixedV2::uRead(NmPlatform::CRegularFileReader& in) {
  const int64_t fileSize = in.Size();

  uint8_t hdr[kFileHdrSize];
  ReadAt(in, 0, kFileHdrSize, hdr);
  SMtrlFileHdrV2 h;
  h.Parse(hdr);

  CheckBlock(h.prgpOffset, h.prgpLength, fileSize, static_cast<int64_t>(CBlockPrgpV2::kMaxBlock));
  // blocks are read into uninitialised buffers: every byte is read before it is parsed
  const size_t prgpBytes = static_cast<size_t>(h.prgpLength);
  std::unique_ptr<uint8_t[]> block(new uint8_t[prgpBytes + 1]);
  ReadAt(in, h.prgpOffset, prgpBytes, block.get());
  m_prgp.Parse(block.get(), prgpBytes);

  CheckBlock(h.dilgOffset, h.dilgLength, fileSize, INT32_MAX);
  if (h.dilgLength < static_cast<int64_t>(kDilgMgrHdrSize)) ThrowMtrlErr(kMtrlV2Err_Format);
  uint8_t head[kDilgMgrHdrSize];
  ReadAt(in, h.dilgOffset, kDilgMgrHdrSize, head);
  // The type is needed before the block is read: it sets the limit for a text list and decides how
  // much is loaded.
  const int type = Le16(head + 10);
  if (type == CDilgMgrV2::kType_Txt &&
      h.dilgLength - static_cast<int64_t>(kDilgMgrHdrSize) > static_cast<int64_t>(CDilgInfoTxtV2::kMaxList))
    ThrowMtrlErr(kMtrlV2Err_Format);
  // For a type other than these two only the manager header is read, however long the block claims
  // to be.
  const size_t dilgBytes = (type == CDilgMgrV2::kType_Txt || type == CDilgMgrV2::kType_VobSub)
                               ? static_cast<size_t>(h.dilgLength)
                               : kDilgMgrHdrSize;
  block.reset(new uint8_t[dilgBytes]);
  ReadAt(in, h.dilgOffset, dilgBytes, block.get());
  // The buffer is handed over to m_dilg and must not be used here afterwards.
  m_dilg.Parse(std::move(block), dilgBytes);
  m_hdr = h;
  m_hdrChanged = false;
}

void CMtrlInfoFixedV2::CreateNew(const std::wstring& fileName, int prgpCount, int dilgCount,
                                 const std::wstring& audioExt, int dilgType) {
  Unload();
  // Set before the steps that can throw, so a caller that catches must call Unload, or the name
  // stays behind.
  m_fileName = fileName;
  m_hdr.audioExt = HeaderAudioExt(audioExt);
  m_prgp.CreateNew(prgpCount);
  m_dilg.CreateNew(dilgType, dilgCount);
  m_hdrChanged = true;
  m_loaded = true;
}

uint32_t CMtrlInfoFixedV2::uWrite(const std::vector<uint8_t>& image) const {
  NmPlatform::CReplaceFile out(FsPath(m_fileName));
  if (!out.Ok()) return kMtrlV2Err_OpenWrite;
  if (!out.Write(image.data(), image.size())) return kMtrlV2Err_Write;
  if (!out.Commit()) return kMtrlV2Err_Write;
  return 0;
}

uint32_t CMtrlInfoFixedV2::SaveNew() {
  if (m_fileName.empty()) return kMtrlV2Err_Internal;
  try {
    const std::vector<uint8_t> prgp = m_prgp.Build();
    const std::vector<uint8_t> dilg = m_dilg.Build();
    SMtrlFileHdrV2 h = m_hdr;
    h.prgpOffset = kPrgpOffset;
    h.prgpLength = static_cast<int32_t>(prgp.size());
    const int64_t dilgOffset = NewDilgOffset(static_cast<int64_t>(prgp.size()));
    // The header stores 32-bit offsets and lengths, so a file ending past that range is refused
    // before the casts.
    if (dilgOffset + static_cast<int64_t>(dilg.size()) > INT32_MAX) return kMtrlV2Err_Unknown;
    h.dilgOffset = static_cast<int32_t>(dilgOffset);
    h.dilgLength = static_cast<int32_t>(dilg.size());
    std::vector<uint8_t> image(kPrgpOffset, 0);
    h.Build(image.data());
    Place(image, h.prgpOffset, prgp);
    // Pads up to the dialogue block. The offset must not lie before the end of the paragraph
    // block, or this resize would cut that block off.
    image.resize(static_cast<size_t>(h.dilgOffset), 0);
    Place(image, h.dilgOffset, dilg);
    const uint32_t code = uWrite(image);
    if (code != 0) return code;
    m_hdr = h;
  } catch (const CMtrlErrV2& e) {
    return e.code;
  } catch (...) {
    return kMtrlV2Err_Unknown;
  }
  // Cleared only after the write, so a failed save can be tried again with the changes still
  // marked.
  m_hdrChanged = false;
  m_prgp.SetWritten();
  m_dilg.SetWritten();
  return 0;
}

uint32_t CMtrlInfoFixedV2::SaveInPlace() {
  if (!Changed()) return 0;
  if (m_fileName.empty()) return kMtrlV2Err_Internal;
  try {
    std::vector<uint8_t> image;
    {
      // The blocks that stay are those of the file now: a regular file within the input bound.
      std::string bytes;
      if (NmPlatform::ReadRegularFile(FsPath(m_fileName), NmPlatform::kMaxInputFileBytes, &bytes) != 0)
        return kMtrlV2Err_OpenWrite;
      image.assign(bytes.begin(), bytes.end());
    }
    if (image.size() < kFileHdrSize) image.resize(kFileHdrSize, 0);

    SMtrlFileHdrV2 h = m_hdr;
    bool writeDilg = m_dilg.Changed();
    if (m_prgp.Changed()) {
      const std::vector<uint8_t>& prgp = m_prgp.Build();
      const int64_t len = static_cast<int64_t>(prgp.size());
      // The room is the distance between the blocks: with offsets 1024 and 4096, a block of 3000
      // bytes stays, while one of 3100 exceeds the 3072 and moves the dialogues, which must then
      // be written too.
      if (len > static_cast<int64_t>(h.dilgOffset) - h.prgpOffset) {
        h.dilgOffset = static_cast<int32_t>(h.prgpOffset + RoundUp1024(len) + 1024);  // past the grown block
        writeDilg = true;
      }
      // the old block's tail is not left behind in the gap
      const int64_t oldEnd = std::min<int64_t>(static_cast<int64_t>(h.prgpOffset) + h.prgpLength,
                                               static_cast<int64_t>(image.size()));
      // When a block at offset 1024 shrinks from 500 to 300 bytes, bytes 1324 to 1523 are zeroed.
      // The old dialogue offset bounds the loop, so dialogue bytes that stay are not touched.
      for (int64_t k = h.prgpOffset + len; k < oldEnd && k < m_hdr.dilgOffset; ++k) image[static_cast<size_t>(k)] = 0;
      h.prgpLength = static_cast<int32_t>(len);
      Place(image, h.prgpOffset, prgp);
    }
    if (writeDilg) {
      const std::vector<uint8_t> dilg = m_dilg.Build();
      const int64_t len = static_cast<int64_t>(dilg.size());
      const int64_t prgpEnd = static_cast<int64_t>(h.prgpOffset) + h.prgpLength;
      // never over the header or the paragraph block of an oddly laid out file
      if (h.dilgOffset < static_cast<int64_t>(kFileHdrSize) ||
          (h.dilgOffset < prgpEnd && h.dilgOffset + len > h.prgpOffset))
        h.dilgOffset = static_cast<int32_t>(h.prgpOffset + RoundUp1024(h.prgpLength) + 1024);
      if (h.dilgOffset + len > INT32_MAX) return kMtrlV2Err_Unknown;
      h.dilgLength = static_cast<int32_t>(len);
      // Cuts off what is left of a longer old dialogue block, but keeps a paragraph block that
      // comes after the dialogues.
      image.resize(static_cast<size_t>(std::max<int64_t>(h.dilgOffset + len, prgpEnd)), 0);
      Place(image, h.dilgOffset, dilg);
    }
    h.Build(image.data());
    const uint32_t code = uWrite(image);
    if (code != 0) return code;
    m_hdr = h;
  } catch (const CMtrlErrV2& e) {
    return e.code;
  } catch (...) {
    return kMtrlV2Err_Unknown;
  }
  m_hdrChanged = false;
  m_prgp.SetWritten();
  m_dilg.SetWritten();
  return 0;
}

void CMtrlInfoFixedV2::SetTotalMs(int ms) {
  m_hdr.totalMs = ms;
  m_hdrChanged = true;
  // The total time feeds the open paragraph ends, so the ranges must be worked out again.
  RecomputeMap();
}

int CMtrlInfoFixedV2::PrgpDilgRange(int i, int* first, int* last) const {
  // A paragraph without dialogues is still valid: it answers 0 with first and last at -1, while a
  // bad index answers -1 with zeros.
  const bool ok = i >= 0 && i < static_cast<int>(m_map.size());
  if (first) *first = ok ? m_map[static_cast<size_t>(i)].first : 0;
  if (last) *last = ok ? m_map[static_cast<size_t>(i)].second : 0;
  return ok ? 0 : -1;
}

void CMtrlInfoFixedV2::RecomputeMap() {
  m_prgp.FillOpenEnds(m_hdr.totalMs);
  const int count = m_prgp.Count(), n = m_dilg.Count();
  m_map.assign(static_cast<size_t>(count), std::make_pair(-1, -1));
  // cur only moves forward, so a dialogue lands in one paragraph at most; this relies on both
  // lists being in time order. Dialogues left after the last paragraph belong to none.
  int cur = 0;
  for (int p = 0; p < count && cur < n; ++p) {
    const int64_t pb = m_prgp.At(p).beginMs, pe = m_prgp.At(p).endMs;
    std::pair<int, int>& range = m_map[static_cast<size_t>(p)];
    while (cur < n) {
      // With a paragraph from 0 to 10000, a dialogue from 9000 to 10500 has 1000 ms inside and 500
      // outside, so it is taken and closes the paragraph. One from 9600 to 10500 has 400 against
      // 900 and is left for the next. A tie stays with the earlier paragraph.
      const int64_t d = m_dilg.BeginMs(cur), e = m_dilg.EndMs(cur);
      bool last = false;
      if (e <= pb || (d < pb && pb < e) || e <= pe) {
        // before the paragraph, across its begin, or inside it
      } else if (d < pe && pe - d >= e - pe) {
        last = true;  // reaches past the end, but mostly inside
      } else {
        break;  // the next paragraph starts with it
      }
      if (range.first < 0) range.first = cur;
      range.second = cur;
      ++cur;
      if (last) break;
    }
  }
}

// The argument is evaluated first, so uAfterEdit finds the block already edited; the edits below
// keep the same order.
int CMtrlInfoFixedV2::InsertDilg(int i, int beginMs, int endMs) { return uAfterEdit(m_dilg.Insert(i, beginMs, endMs)); }
int CMtrlInfoFixedV2::DeleteDilg(int i) { return uAfterEdit(m_dilg.Delete(i)); }
int CMtrlInfoFixedV2::SetDilgBeginMs(int i, int ms) { return uAfterEdit(m_dilg.SetBeginMs(i, ms)); }
int CMtrlInfoFixedV2::SetDilgEndMs(int i, int ms) { return uAfterEdit(m_dilg.SetEndMs(i, ms)); }
int CMtrlInfoFixedV2::InsertPrgpBreak(int i, int ms) { return uAfterEdit(m_prgp.InsertBreak(i, ms, m_hdr.totalMs)); }
int CMtrlInfoFixedV2::MergePrgp(int first, int last) { return uAfterEdit(m_prgp.Merge(first, last)); }
int CMtrlInfoFixedV2::SetPrgpDelimiter(int i, int ms) { return uAfterEdit(m_prgp.SetDelimiter(i, ms)); }

}  // namespace NmPellory
