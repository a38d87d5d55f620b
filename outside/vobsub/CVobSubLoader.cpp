/*
 * Loads a subtitle pair, from two files or out of a RAR archive, and answers queries about its
 * streams and pictures from memory. Both inputs end in uLoadFromMemory, which parses the index,
 * gathers the packets in the single buffer m_packets and works out the end times with the decoder.
 * Pictures hold offsets into that buffer, so a pointer from iGetDilgPacket lasts only until the
 * next load or iClear. Picture queries refer to the stream in m_selected, which a load sets from
 * the index and iSetLangIndx changes.
 */
#include "outside/vobsub/CVobSubLoader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "base/DbgGlobal.h"
#include "base/LangTable.h"
#include "outside/vobsub/CRarPair.h"
#include "outside/vobsub/CSubPacketReader.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

namespace NmVobSub {

using namespace NiDll::NiVobSubDll;

namespace {

// A file mapped read-only for the length of one load.
class CMappedFile {
 public:
  // Call it once per object: a second call would overwrite the descriptor and mapping that the
  // destructor has to release. After a failure the destructor still closes whatever was opened.
  bool Open(const std::string& path) {
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return false;
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    m_size = static_cast<size_t>(st.st_size);
    // mmap refuses a length of 0, so an empty file counts as opened, with a null Data() and a
    // Size() of 0.
    if (m_size == 0) return true;
    void* p = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, m_fd, 0);
    if (p == MAP_FAILED) {
      m_size = 0;
      return false;
    }
    m_data = static_cast<const uint8_t*>(p);
    return true;
  }
  ~CMappedFile() {
    // munmap needs the mapped length, so m_size must not change while m_data is set.
    if (m_data) ::munmap(const_cast<uint8_t*>(m_data), m_size);
    if (m_fd >= 0) ::close(m_fd);
  }
  const uint8_t* Data() const { return m_data; }
  size_t Size() const { return m_size; }

 private:
  int m_fd = -1;
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
};

bool IsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// base + ext, or base + the extension in capitals when only that file exists.
std::string WithExtension(const std::string& base, const char* ext) {
  std::string path = base + ext;
  if (IsFile(path)) return path;
  std::string upper = ext;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // When neither file exists the path with the extension as given is returned, and the caller's
  // own open or check then fails on it. Mixed case such as ".Idx" is not tried.
  return IsFile(base + upper) ? base + upper : path;
}

// Gives the decoder's byte form of the colours: 0x00112233 becomes 33 22 11 00, that is blue,
// green, red, 0. The shifts make this independent of the machine's byte order.
void ToLittleEndian(const unsigned int* words, int count, uint8_t* bytes) {
  for (int i = 0; i < count; ++i) {
    bytes[4 * i] = static_cast<uint8_t>(words[i]);
    bytes[4 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    bytes[4 * i + 2] = static_cast<uint8_t>(words[i] >> 16);
    bytes[4 * i + 3] = static_cast<uint8_t>(words[i] >> 24);
  }
}

}  // namespace

int CVobSubLoader::iLoad(const wchar_t* pathNoExt) {
  try {
    return uLoad(pathNoExt);
  } catch (...) {
    return Refuse("NmVobSub::CVobSubLoader::iLoad");
  }
}

int CVobSubLoader::LoadFromMemory(const char* idx, size_t idxSize, const uint8_t* sub, size_t subSize) {
  try {
    return uLoadFromMemory(idx, idxSize, sub, subSize);
  } catch (...) {
    return Refuse("NmVobSub::CVobSubLoader::LoadFromMemory");
  }
}

// No exception leaves the loader: a load that runs out of memory is refused and forgotten.
int CVobSubLoader::Refuse(const char* func) {
  // Drops whatever the interrupted load had built, so the object is left as if nothing had been
  // loaded.
  iClear();
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_VoS, 1, func, "The pair could not be loaded (out of memory)\n");
  return kVobSubErr_Internal;
}

int CVobSubLoader::uLoad(const wchar_t* pathNoExt) {
  static const char kFunc[] = "NmVobSub::CVobSubLoader::iLoad";
  // The old pair is dropped before the path is checked, so a null or empty path also unloads it.
  iClear();
  if (!pathNoExt || !*pathNoExt) return kVobSubErr_NoInput;
  const std::string base = NmPlatform::ToFsPath(NmPlatform::WideToUtf8(pathNoExt));
  const std::string idxPath = WithExtension(base, ".idx");
  if (IsFile(idxPath)) {
    std::vector<char> idx;
    {
      CMappedFile f;
      if (!f.Open(idxPath) || f.Size() > kMaxIdxBytes) {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_VoS, 1, kFunc, "Cannot read %s\n", idxPath.c_str());
        return kVobSubErr_OpenIdx;
      }
      // The text is copied, so the mapping can end with this block.
      idx.assign(f.Data(), f.Data() + f.Size());
    }
    const std::string subPath = WithExtension(base, ".sub");
    CMappedFile sub;
    if (!sub.Open(subPath)) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_VoS, 1, kFunc, "Cannot open %s\n", subPath.c_str());
      return kVobSubErr_OpenSub;
    }
    // The sub file has to stay mapped during this call only: the packets are copied into
    // m_packets.
    return LoadFromMemory(idx.data(), idx.size(), sub.Data(), sub.Size());
  }
  // The archive is tried only when there is no .idx file. An .idx file without its .sub file has
  // already returned an error above.
  const std::string rarPath = WithExtension(base, ".rar");
  if (!IsFile(rarPath)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_VoS, 1, kFunc, "Neither %s nor %s exists\n", idxPath.c_str(),
           rarPath.c_str());
    return kVobSubErr_OpenIdx;
  }
  std::vector<char> idx;
  std::vector<uint8_t> sub;
  const int r = CRarPair::Read(rarPath, &idx, &sub);
  if (r != 0) return r;
  return LoadFromMemory(idx.data(), idx.size(), sub.data(), sub.size());
}

int CVobSubLoader::uLoadFromMemory(const char* idx, size_t idxSize, const uint8_t* sub, size_t subSize) {
  static const char kFunc[] = "NmVobSub::CVobSubLoader::LoadFromMemory";
  iClear();
  if (!m_idx.Parse(idx, idxSize)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_VoS, 1, kFunc, "Bad index file: %s\n", m_idx.Error().c_str());
    // Parse may have stored part of the values before it failed. The reset also wipes the error
    // text, so it comes after the log line.
    m_idx = CIdxFile();
    return kVobSubErr_ParseIdx;
  }
  std::copy(m_idx.Palette(), m_idx.Palette() + 16, m_palette);
  std::copy(m_idx.Custom(), m_idx.Custom() + 4, m_custom);
  m_customOn = m_idx.CustomOn();

  // Each packet is read once per file position and sub-stream, looking no farther than the next
  // position of the same sub-stream: the packets then never take more than the file.
  struct SPosition {
    uint64_t filePos;
    size_t offset;
    int packetLen;
    int dataLen;
  };
  // Index streams that name the same sub-stream share one list and thus one copy of each packet.
  // Streams without a number share the list under -1.
  std::map<int, std::vector<SPosition>> positions;  // by sub-stream, sorted, once each
  for (const SIdxStream& in : m_idx.Streams()) {
    std::vector<SPosition>& list = positions[in.subStream];
    // Only filePos matters here; offset and lengths are filled in when the packet is read.
    for (const SIdxPicture& p : in.pictures) list.push_back(SPosition{p.filePos, 0, -1, 0});
  }
  const CSubPacketReader reader(sub, subSize);
  // Reserves the most that can be needed: each Read below may add only what is left of subSize, so
  // the buffer does not move or grow while packets are appended.
  m_packets.reserve(subSize);
  for (auto& key : positions) {
    std::vector<SPosition>& list = key.second;
    // Sorting puts the next position right behind each one, where it serves as the limit.
    // Positions 0x1000, 0, 0x2800, 0x1000 become 0, 0x1000, 0x2800: the first read stops at
    // 0x1000, the second at 0x2800, the last has no such limit.
    std::sort(list.begin(), list.end(), [](const SPosition& a, const SPosition& b) { return a.filePos < b.filePos; });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const SPosition& a, const SPosition& b) { return a.filePos == b.filePos; }),
               list.end());
    for (size_t i = 0; i < list.size(); ++i) {
      SPosition& p = list[i];
      const uint64_t stopAt = i + 1 < list.size() ? list[i + 1].filePos : UINT64_MAX;
      // Taken before Read appends, so it is the packet's first byte. A failed read leaves the
      // buffer as it was and sets both lengths to 0, the mark of a picture without a packet.
      p.offset = m_packets.size();
      if (!reader.Read(p.filePos, key.first, stopAt, subSize - m_packets.size(), &m_packets, &p.packetLen,
                       &p.dataLen))
        p.packetLen = p.dataLen = 0;
    }
  }
  m_streams.resize(m_idx.Streams().size());
  for (size_t s = 0; s < m_streams.size(); ++s) {
    const SIdxStream& in = m_idx.Streams()[s];
    const std::vector<SPosition>& list = positions[in.subStream];
    SStream& out = m_streams[s];
    out.code = in.code;
    out.pictures.resize(in.pictures.size());
    for (size_t i = 0; i < in.pictures.size(); ++i) {
      SPicture& p = out.pictures[i];
      p.beginMs = in.pictures[i].beginMs;
      // The list was built from these same pictures, so the search finds the exact position and at
      // is not the end. Removing entries from the list before this point would break that.
      const auto at = std::lower_bound(list.begin(), list.end(), in.pictures[i].filePos,
                                       [](const SPosition& a, uint64_t pos) { return a.filePos < pos; });
      p.offset = at->offset;
      p.packetLen = at->packetLen;
      p.dataLen = at->dataLen;
      if (p.packetLen == 0)
        NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_VoS, 1, kFunc,
               "Stream %d, picture %d: no sub-picture packet at file position 0x%llx\n", int(s), int(i),
               static_cast<unsigned long long>(in.pictures[i].filePos));
    }
  }
  // End times: the packet's own stop, else the next picture's begin, else 5 s.
  uint8_t pal16[64], pal4[16];
  ToLittleEndian(m_palette, 16, pal16);
  ToLittleEndian(m_custom, 4, pal4);
  m_decoder.SetPalette(m_customOn, pal16, pal4);
  for (SStream& s : m_streams) {
    for (size_t i = 0; i < s.pictures.size(); ++i) {
      SPicture& p = s.pictures[i];
      // With begins at 10000 and 12000 ms, a packet that stops after 1500 ms ends at 11500; one
      // without a stop of its own ends at 12000. The sums are made in 64 bits because a begin may
      // be as large as INT_MAX.
      int64_t end = i + 1 < s.pictures.size() ? s.pictures[i + 1].beginMs : int64_t(p.beginMs) + 5000;
      if (p.packetLen > 0 &&
          m_decoder.GetPacketInfo(m_packets.data() + p.offset, p.packetLen, p.dataLen) &&
          m_decoder.GetDisplayEndMs() > 0)
        end = int64_t(p.beginMs) + m_decoder.GetDisplayEndMs();
      p.endMs = static_cast<int>(std::min<int64_t>(end, INT32_MAX));
    }
  }
  const int count = static_cast<int>(m_streams.size());
  // LangIdx is used as a place in the list of streams, not as an "index:" number. One beyond the
  // list falls back to the first stream, and -1 stands for no streams at all.
  m_selected = m_idx.LangIdx() < count ? m_idx.LangIdx() : (count > 0 ? 0 : -1);
  return 0;
}

int CVobSubLoader::iClear() {
  m_idx = CIdxFile();
  std::memset(m_palette, 0, sizeof m_palette);
  std::memset(m_custom, 0, sizeof m_custom);
  m_customOn = false;
  m_streams.clear();
  m_packets.clear();
  // clear() keeps the capacity, which was reserved at the size of the whole .sub data; this asks
  // for it to be given back.
  m_packets.shrink_to_fit();
  m_selected = -1;
  return 0;
}

int CVobSubLoader::iGetLangIndxCount() { return static_cast<int>(m_streams.size()); }

int CVobSubLoader::iGetLangIndxInfo(int index, char* code, int codeLen, wchar_t* name, int nameLen) {
  // The outputs are emptied first, so the caller has valid strings even when -1 is returned.
  if (code && codeLen > 0) code[0] = 0;
  if (name && nameLen > 0) name[0] = 0;
  if (index < 0 || index >= iGetLangIndxCount()) return -1;
  const std::string& c = m_streams[static_cast<size_t>(index)].code;
  // A stream whose id line had no code is reported as -1 although its index is valid.
  if (c.empty()) return -1;
  if (code && codeLen > 0) {
    // Leaves room for the terminator: a code of 5 bytes with codeLen 4 is cut to 3 bytes and a
    // zero.
    const size_t n = std::min(c.size(), static_cast<size_t>(codeLen - 1));
    std::memcpy(code, c.data(), n);
    code[n] = 0;
  }
  if (name && nameLen > 0) {
    QString text;
    if (NmAppBase::NmLang::CLangCodeTable::GetName(NmAppBase::NmLang::CLangCodeTable::kLevelOther, c.c_str(),
                                                   &text) == 0)
      text += QStringLiteral(" (%1)").arg(QString::fromUtf8(c.c_str()));
    else
      text = QString::fromUtf8(c.c_str());
    // The name is cut to 31 characters first and then to the caller's buffer, again less one for
    // the terminator.
    const std::wstring w = text.left(31).toStdWString();
    const size_t n = std::min(w.size(), static_cast<size_t>(nameLen - 1));
    std::wmemcpy(name, w.data(), n);
    name[n] = 0;
  }
  return 0;
}

const unsigned int* CVobSubLoader::iGetPalette() { return m_palette; }

int CVobSubLoader::iGetCustomColors(bool* custom, const unsigned int** colours) {
  if (custom) *custom = m_customOn;
  if (colours) *colours = m_custom;
  return 0;
}

int CVobSubLoader::iSetLangIndx(int index) {
  // A bad index leaves the earlier selection in place.
  if (index < 0 || index >= iGetLangIndxCount()) return kVobSubErr_Unknown;
  m_selected = index;
  return 0;
}

int CVobSubLoader::iGetLangIndx() { return m_selected; }

int CVobSubLoader::iGetDilgCount() {
  return m_selected < 0 ? 0 : static_cast<int>(m_streams[static_cast<size_t>(m_selected)].pictures.size());
}

const CVobSubLoader::SPicture* CVobSubLoader::Picture(int index) const {
  // m_selected is -1 or a valid index into m_streams: the load, iClear and iSetLangIndx keep it
  // so, and the access below relies on it.
  if (m_selected < 0) return nullptr;
  const SStream& s = m_streams[static_cast<size_t>(m_selected)];
  if (index < 0 || static_cast<size_t>(index) >= s.pictures.size()) return nullptr;
  return &s.pictures[static_cast<size_t>(index)];
}

int CVobSubLoader::iGetDilgImage(int index, int* left, int* top, int* right, int* bottom,
                                 const unsigned int** pixels) {
  if (left) *left = 0;
  if (top) *top = 0;
  if (right) *right = 0;
  if (bottom) *bottom = 0;
  if (pixels) *pixels = nullptr;
  const SPicture* p = Picture(index);
  // A picture whose packet could not be read still counts and has times, but it has no image.
  if (!p || p->packetLen == 0) return -1;
  uint8_t pal16[64], pal4[16];
  ToLittleEndian(m_palette, 16, pal16);
  ToLittleEndian(m_custom, 4, pal4);
  m_decoder.SetPalette(m_customOn, pal16, pal4);
  uint32_t* px = nullptr;
  int w = 0, h = 0;
  try {
    // The outputs are still zero here, so a failed decode or an exception returns -1 without
    // half-filled values.
    if (m_decoder.GetImage32(m_packets.data() + p->offset, p->packetLen, p->dataLen, &px, &w, &h) != 0) return -1;
  } catch (...) {
    return -1;
  }
  int x1 = 0, y1 = 0;
  // GetArea is asked after the decode, for the corner of the picture just decoded. The far edges
  // are exclusive: left 100 with a width of 200 gives right 300.
  m_decoder.GetArea(&x1, &y1, nullptr, nullptr);
  if (left) *left = x1;
  if (top) *top = y1;
  if (right) *right = x1 + w;
  if (bottom) *bottom = y1 + h;
  if (pixels) *pixels = px;
  return 0;
}

int CVobSubLoader::iGetDilgBeginMs(int index) {
  const SPicture* p = Picture(index);
  // Times are given for pictures without a packet too; -1 is the answer for an index outside the
  // selected stream.
  return p ? p->beginMs : -1;
}

int CVobSubLoader::iGetDilgEndMs(int index) {
  const SPicture* p = Picture(index);
  return p ? p->endMs : -1;
}

int CVobSubLoader::iGetDilgPacket(int index, const unsigned char** data, int* packetLen, int* dataLen) {
  if (data) *data = nullptr;
  if (packetLen) *packetLen = 0;
  if (dataLen) *dataLen = 0;
  const SPicture* p = Picture(index);
  if (!p || p->packetLen == 0) return -1;
  // Points into m_packets without a copy; the buffer stays the loader's.
  if (data) *data = m_packets.data() + p->offset;
  if (packetLen) *packetLen = p->packetLen;
  if (dataLen) *dataLen = p->dataLen;
  return 0;
}

}  // namespace NmVobSub
