/*
 * Encodes tones to an Ogg file, then writes the target, native and history files beside it through
 * the courseware data library. The order in MakeToneCw matters: the audio comes first because its
 * hash goes into all three files, and the target file precedes the other two because they copy its
 * dialogue names. Making and loading both set the library paths before they ask for a creator or a
 * loader.
 */
#include "export/tests/ToneCw.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/CGetHash.h"
#include "platform/PlatformText.h"
#include "shell/CwIfoDlls.h"
#include "shell/tests/ToneOgg.h"

namespace NmExptTest {

namespace {

std::wstring W(const std::string& s) { return NmPlatform::Utf8ToWide(s); }

void BindLibraries(const std::string& libDir) {
  SetCwIfoDllPaths(W(libDir + "/Pellory.dll").c_str(), W(libDir + "/Norvel.dll").c_str(), nullptr);
}

// Quotes a path for the shell that popen runs. A quote inside closes the string, adds an escaped
// quote and opens it again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Tones of their own pitches, each beginning at phase 0, piped into ffmpeg's Vorbis encoder.
bool WritePitchOgg(const SToneCwPlan& plan, const std::vector<SToneDilg>& tones, const std::string& path) {
  // The input is raw samples without a header, so the format, rate and channels named here have to
  // match what the loop below writes.
  const std::string cmd = "ffmpeg -v error -y -f s16le -ar " + std::to_string(plan.rate) + " -ac " +
                          std::to_string(plan.channels) + " -i - -c:a libvorbis -q:a 6 " + Quote(path);
  FILE* p = ::popen(cmd.c_str(), "w");
  if (!p) return false;
  // In 64 bits, since a minute at 44100 Hz makes the product 2646000000, more than a 32-bit int
  // holds.
  const int64_t frames = int64_t(plan.lenMs) * plan.rate / 1000;
  std::vector<int16_t> pcm;
  pcm.reserve(size_t(frames) * size_t(plan.channels));
  for (int64_t f = 0; f < frames; ++f) {
    double v = 0;
    for (const SToneDilg& t : tones) {
      // A tone covers [b, e): 0 to 1000 ms at 44100 Hz is frames 0 to 44099. Where tones overlap,
      // the later in the list replaces the earlier; between tones v stays 0.
      const int64_t b = int64_t(t.beginMs) * plan.rate / 1000, e = int64_t(t.endMs) * plan.rate / 1000;
      if (f >= b && f < e) v = plan.amplitude * std::sin(2 * M_PI * (t.hz > 0 ? t.hz : plan.toneHz) * double(f - b) / plan.rate);
    }
    for (int c = 0; c < plan.channels; ++c) pcm.push_back(int16_t(std::lround(v * 32767)));
  }
  const bool ok = std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), p) == pcm.size();
  // pclose stands first so that it runs even after a short write; it waits for ffmpeg to end, and
  // a status other than 0 counts as failure.
  return ::pclose(p) == 0 && ok;
}

// The tones over the dialogues' times unless the plan gives its own.
bool WriteOgg(const SToneCwPlan& plan, const std::string& path) {
  const std::vector<SToneDilg>& tones = plan.tones.empty() ? plan.dilgs : plan.tones;
  // One tone with a pitch of its own sends them all through WritePitchOgg, where those without one
  // take plan.toneHz.
  for (const SToneDilg& d : tones)
    if (d.hz > 0) return WritePitchOgg(plan, tones, path);
  NmToneOgg::SToneOgg tone;
  tone.lenMs = plan.lenMs;
  for (const SToneDilg& d : plan.tones.empty() ? plan.dilgs : plan.tones) tone.spans.emplace_back(d.beginMs, d.endMs);
  tone.rate = plan.rate;
  tone.channels = plan.channels;
  tone.toneHz = plan.toneHz;
  tone.amplitude = plan.amplitude;
  return NmToneOgg::WriteToneOgg(tone, path);
}

}  // namespace

SToneCwPlan ThreeTonesPlan(const std::string& libDir, const std::string& dirBaseName) {
  SToneCwPlan plan;
  plan.libDir = libDir;
  plan.dirBaseName = dirBaseName;
  plan.lenMs = 6000;
  plan.dilgs = {{0, 1000, "one", "eins"}, {2000, 3000, "two", "zwei"}, {4000, 5000, "three", "drei"}};
  plan.prgpDlmtMs = {1500};
  return plan;
}

std::string MakeToneCw(const SToneCwPlan& plan) {
  const std::string ogg = plan.dirBaseName + ".ogg";
  // An Ogg file of an earlier run has to go: with no audio in the plan it would stay beside the
  // new courseware.
  std::remove(ogg.c_str());
  if (plan.audio && !WriteOgg(plan, ogg)) return "ffmpeg cannot make the tones";
  // A courseware without its audio still carries a hash.
  std::string hash = "0123456789ABCDEF0123456789ABCDEF";
  if (plan.audio) {
    NmUtils::NmHash::CGetHash hasher;
    const char* h = hasher.GetFileHash(W(ogg).c_str(), 0);
    if (!h || !*h) return "cannot hash the audio";
    hash = h;
    for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  BindLibraries(plan.libDir);
  std::unique_ptr<NiCwIfo::ICwCreate> cr(NewCwCreate());
  NiCwIfo::ICwCreateTrgt* t = cr ? cr->getIntfTrgtCreate() : nullptr;
  NiCwIfo::ICwCreateNatv* n = cr ? cr->getIntfNatvCreate() : nullptr;
  NiCwIfo::ICwCreatePriv* p = cr ? cr->getIntfPrivCreate() : nullptr;
  if (!t || !n || !p) return "the courseware data library cannot be loaded";
  const std::wstring base = W(plan.dirBaseName);
  const int count = static_cast<int>(plan.dilgs.size());
  // One delimiter makes two paragraphs; none makes one, and the loop that sets delimiters does not
  // run.
  const int prgps = static_cast<int>(plan.prgpDlmtMs.size()) + 1;
  if (t->iCreateTrgtFile(base.c_str(), prgps, count, "ogg", plan.lenMs) != 0) return "target file not created";
  t->iSetHash(hash.c_str());
  t->iSetLang("en");
  t->iSetCwNm("Tones");
  t->iSetGroupNm("Tests");
  for (int i = 0; i + 1 < prgps; ++i)
    if (t->iSetPrgpDlmtMs(i, plan.prgpDlmtMs[size_t(i)]) != 0) return "paragraph not split";
  for (int i = 0; i < count; ++i) {
    const SToneDilg& d = plan.dilgs[size_t(i)];
    t->iSetDilgBeginMs(i, d.beginMs);
    t->iSetDilgEndMs(i, d.endMs);
    t->iSetDilgOrigTxt(i, d.trgt.c_str());
  }
  if (t->iUpdateTrgtFile() != 0) return "target file not written";
  if (n->iCreateNatvFile(base.c_str(), count) != 0) return "native file not created";
  n->iSetHash(hash.c_str());
  n->iSetLang("de");
  for (int i = 0; i < count; ++i) {
    const SToneDilg& d = plan.dilgs[size_t(i)];
    // The names come from the target creator, so both files name a dialogue alike.
    n->iSetDilgName(i, t->iGetDilgName(i));
    n->iSetDilgBeginMs(i, d.beginMs);
    n->iSetDilgEndMs(i, d.endMs);
    n->iSetDilgTranTxt(i, d.natv.c_str());
  }
  if (n->iUpdateNatvFile() != 0) return "native file not written";
  if (p->iCreatePrivFile(base.c_str(), count) != 0) return "history file not created";
  p->iSetHash(hash.c_str());
  for (int i = 0; i < count; ++i) {
    const SToneDilg& d = plan.dilgs[size_t(i)];
    p->iSetDilgName(i, t->iGetDilgName(i));
    p->iSetDilgBeginMs(i, d.beginMs);
    p->iSetDilgEndMs(i, d.endMs);
  }
  if (p->iUpdatePrivFile() != 0) return "history file not written";
  return std::string();
}

bool CutOggAt(const std::string& path, int ms, int* endMs) {
  std::string bytes;
  {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  // Pages: "OggS", version, flags, 64-bit granule position (samples), ..., segment table.
  int64_t kept = 0;
  for (size_t at = 0; at + 27 <= bytes.size();) {
    if (bytes.compare(at, 4, "OggS") != 0) return false;
    int64_t granule = 0;
    // The position is little-endian, so its bytes are taken from last to first: 44 AC and six
    // zeros give 0xAC44, 44100 samples.
    for (int i = 7; i >= 0; --i) granule = granule << 8 | static_cast<unsigned char>(bytes[at + 6 + size_t(i)]);
    const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    // A page is its 27 fixed bytes, the segment table and the sizes in that table: segments of 255
    // and 10 give 27 + 2 + 265 = 294.
    size_t len = 27 + segments;
    for (size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i)
      len += static_cast<unsigned char>(bytes[at + 27 + i]);
    // The rate comes from the identification header of the first page.
    static const int kRateAt = 28 + 12;
    const uint32_t rate = uint32_t(static_cast<unsigned char>(bytes[kRateAt])) |
                          uint32_t(static_cast<unsigned char>(bytes[kRateAt + 1])) << 8 |
                          uint32_t(static_cast<unsigned char>(bytes[kRateAt + 2])) << 16;
    // At 44100 Hz and ms 3500, a page ending at sample 154350 is kept, and one ending at 176400
    // (4000 ms) goes with all after it. Pages with position 0 or -1 are passed over.
    if (granule > 0 && rate > 0 && granule * 1000 / rate > ms) {
      if (endMs) *endMs = int(kept * 1000 / rate);
      // The whole file is in memory by now, so opening it for writing may empty it.
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) return false;
      const bool ok = std::fwrite(bytes.data(), 1, at, f) == at;
      return std::fclose(f) == 0 && ok;
    }
    if (granule > 0) kept = granule;
    at += len;
  }
  return false;
}

std::unique_ptr<NiCwIfo::ICwIfo> LoadToneCw(const std::string& libDir, const std::string& dirBaseName,
                                            std::string* error) {
  BindLibraries(libDir);
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  // -1 also stands for a loader that could not be made.
  const int r = cw ? cw->iLoadFromDirBaseName(W(dirBaseName).c_str(), kCwLoad_Lrn) : -1;
  if (r != 0) {
    if (error) *error = "the courseware does not load: " + std::to_string(r);
    return nullptr;
  }
  return cw;
}

}  // namespace NmExptTest
