/*
 * Builds small courseware file sets on disk for tests: a generated tone recording, a target script
 * cut into paragraphs, and optional native and history files. Audio comes first, because the hash
 * of the recording goes into every script written after it. The target script follows, and the
 * native and history files take their dialogue names from its creator object. Functions that
 * return a string give an empty one for success and an error text otherwise.
 */
#include "views/tests/SplitCw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/CGetHash.h"
#include "platform/FolderChecks.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"
#include "shell/CwIfoDlls.h"

namespace NmSplitTest {

// Remembers the last directory bound, so repeated calls with the same one set the DLL paths only
// once, while a different directory sets them again.
void BindCwLibrary(const std::string& libDir) {
  static std::string bound;
  if (bound == libDir) return;
  SetCwIfoDllPaths(NmPlatform::Utf8ToWide(libDir + "/Pellory.dll").c_str(),
                   NmPlatform::Utf8ToWide(libDir + "/Norvel.dll").c_str(), nullptr);
  bound = libDir;
}

std::string MakeToneOgg(const std::string& path, int lenMs, int rate, int periodMs, int toneMs) {
  char expr[256];
  // Sounds a 440 Hz sine while t modulo the period is below the tone length, else silence: a
  // period of 2000 and a tone of 500 give mod(t,2.000) < 0.500. The commas carry backslashes
  // because ffmpeg would otherwise read them as separators between filters.
  std::snprintf(expr, sizeof expr, "if(lt(mod(t\\,%.3f)\\,%.3f)\\,0.4*sin(2*PI*440*t)\\,0)", periodMs / 1000.0,
                toneMs / 1000.0);
  char cmd[1024];
  std::snprintf(cmd, sizeof cmd,
                "ffmpeg -nostdin -v error -y -f lavfi -i \"aevalsrc=exprs=%s:s=%d:d=%.3f\" -c:a libvorbis -q:a 2 \"%s\"",
                expr, rate, lenMs / 1000.0, path.c_str());
  if (std::system(cmd) != 0 || !NmPlatform::FileExists(path)) return "ffmpeg cannot make " + path;
  return std::string();
}

// Places one dialogue exactly on each tone that MakeToneOgg sounds in full. With a length of 5000,
// a period of 2000 and a tone of 500 it yields 0-500, 2000-2500 and 4000-4500; the next would end
// at 6500 and stops the loop. periodMs must be positive for the loop to advance.
std::vector<SCwDilg> DilgsOnTones(int lenMs, int periodMs, int toneMs) {
  std::vector<SCwDilg> out;
  for (int k = 0; static_cast<long long>(k) * periodMs + toneMs <= lenMs; ++k) {
    const int b = k * periodMs;
    out.push_back({b, b + toneMs, "t" + std::to_string(k), "n" + std::to_string(k)});
  }
  return out;
}

namespace {

// Sets attribute name of the tag that begins at `at` to value.
bool SetTagAttr(std::string& text, size_t at, const char* name, int value) {
  const size_t end = text.find('>', at);
  // The leading space keeps the search from matching the tail of a longer attribute name.
  const std::string key = std::string(" ") + name + "=\"";
  const size_t a = text.find(key, at);
  // A match beyond the closing bracket belongs to a later tag and must not be changed.
  if (a == std::string::npos || a > end) return false;
  const size_t v = a + key.size();
  const size_t q = text.find('"', v);
  if (q == std::string::npos || q > end) return false;
  text.replace(v, q - v, std::to_string(value));
  return true;
}

// Writes the delimiters into the target script's paragraphs, and the audio length, as they stand,
// past the writer's checks: older files hold delimiters at 0 ms or at the audio's end.
std::string PatchDlmts(const std::string& path, const std::vector<int>& dlmtMs, int lenMs) {
  std::string text;
  if (NmPlatform::ReadRegularFile(path, NmPlatform::kMaxInputFileBytes, &text) != 0) return "cannot read " + path;
  std::vector<size_t> tags;
  for (size_t at = text.find("<Prgp "); at != std::string::npos; at = text.find("<Prgp ", at + 1)) tags.push_back(at);
  // Delimiters lie between paragraphs, so three of them need four tags.
  if (tags.size() != dlmtMs.size() + 1) return "paragraphs not found in " + path;
  const size_t len = text.find("<AuLenMs>");
  const size_t lenEnd = len == std::string::npos ? len : text.find("</AuLenMs>", len);
  // The length must stand before the first paragraph, since the shift below is applied to every
  // tag position.
  if (lenEnd == std::string::npos || lenEnd > tags[0]) return "no audio length in " + path;
  const size_t lenAt = len + std::strlen("<AuLenMs>");
  text.replace(lenAt, lenEnd - lenAt, std::to_string(lenMs));
  // Replacing 12 by 5000, for example, moves every tag two characters on.
  for (size_t& at : tags) at = at - (lenEnd - lenAt) + std::to_string(lenMs).size();
  // From the back, so that earlier tags keep their places.
  for (size_t j = dlmtMs.size(); j-- > 0;) {
    // Delimiter j is stored twice, as the begin of paragraph j + 1 and the end of paragraph j, and
    // both must agree.
    if (!SetTagAttr(text, tags[j + 1], "BMs", dlmtMs[j])) return "no BMs in " + path;
    if (!SetTagAttr(text, tags[j], "EMs", dlmtMs[j])) return "no EMs in " + path;
  }
  if (!NmPlatform::WriteFileReplace(path, text.data(), text.size())) return "cannot write " + path;
  return std::string();
}

}  // namespace

// Writes the files in dependency order and stops at the first error, leaving files already written
// in place.
std::string MakeSplitCw(const SSplitCwPlan& plan) {
  const std::string ogg = plan.dirBaseName + ".ogg";
  // Clears a recording left by an earlier run, so a plan without audio does not pick it up.
  NmPlatform::RemoveFileError(ogg);
  // Stands in the scripts whenever no ogg is generated, which includes plans with another audio
  // extension.
  std::string hash = "00112233445566778899AABBCCDDEEFF";
  if (plan.audio && plan.audioExt == "ogg") {
    const std::string e = MakeToneOgg(ogg, plan.lenMs, plan.rate, plan.periodMs, plan.toneMs);
    if (!e.empty()) return e;
    NmUtils::NmHash::CGetHash h;
    const char* text = h.GetFileHash(NmPlatform::Utf8ToWide(ogg).c_str(), 0);
    if (!text || !*text) return "no hash of " + ogg;
    hash = text;
    for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  std::unique_ptr<NiCwIfo::ICwCreate> cr(NewCwCreate());
  if (!cr) return "no courseware creator";
  const std::wstring base = NmPlatform::Utf8ToWide(plan.dirBaseName);
  const int n = static_cast<int>(plan.dilgs.size());
  const int dlmts = static_cast<int>(plan.dlmtMs.size());
  // Delimiters at or outside the audio's ends (or out of order) are not written as they stand:
  // every delimiter is written at 1, 2, 3 ... ms, under an audio length that holds them, and then
  // the file gets the planned delimiters and length.
  bool outside = false;
  for (int j = 0; j < dlmts; ++j) {
    const int ms = plan.dlmtMs[size_t(j)];
    // Equal neighbours count as out of order too: delimiters must rise strictly and lie strictly
    // inside the audio.
    if (ms <= 0 || ms >= plan.lenMs || (j > 0 && ms <= plan.dlmtMs[size_t(j - 1)])) outside = true;
  }
  const int storedLenMs = plan.unknownLen ? -1 : plan.lenMs;
  // Delimiters 0, 2500 and 5000 in 5000 ms of audio are first written as 1, 2 and 3 under 5000;
  // with an unknown length the temporary value is max(-1, 5) = 5.
  const int createLenMs = outside ? std::max(storedLenMs, dlmts + 2) : storedLenMs;
  NiCwIfo::ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  if (t->iCreateTrgtFile(base.c_str(), dlmts + 1, n, plan.audioExt.c_str(), createLenMs) != 0)
    return "target not created";
  t->iSetHash(hash.c_str());
  t->iSetLang("en");
  t->iSetGroupNm(plan.group.c_str());
  t->iSetSubGroupNm(plan.subGroup.c_str());
  t->iSetCwNm(plan.name.c_str());
  for (int j = 0; j < dlmts; ++j)
    if (t->iSetPrgpDlmtMs(j, outside ? j + 1 : plan.dlmtMs[size_t(j)]) != 0) return "delimiter refused";
  for (int i = 0; i < n; ++i) {
    t->iSetDilgBeginMs(i, plan.dilgs[size_t(i)].beginMs);
    t->iSetDilgEndMs(i, plan.dilgs[size_t(i)].endMs);
    t->iSetDilgOrigTxt(i, plan.dilgs[size_t(i)].trgt.c_str());
  }
  if (t->iUpdateTrgtFile() != 0) return "target not written";
  // Patching edits the file on disk, so it has to come after the update call that writes it.
  if (outside) {
    NiCwIfo::ICwFmtGlbl* fmt = GetCwFmtGlbl();
    std::string ext = fmt ? NmPlatform::WideToUtf8(fmt->iGetTrgtExtn()) : "mt1";
    while (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    const std::string e = PatchDlmts(plan.dirBaseName + "." + ext, plan.dlmtMs, storedLenMs);
    if (!e.empty()) return e;
  }
  if (plan.natv) {
    NiCwIfo::ICwCreateNatv* v = cr->getIntfNatvCreate();
    if (v->iCreateNatvFile(base.c_str(), n) != 0) return "native not created";
    v->iSetHash(hash.c_str());
    v->iSetLang("de");
    for (int i = 0; i < n; ++i) {
      // Names are read back from the target creator, so both scripts carry the same name for
      // dialogue i.
      v->iSetDilgName(i, t->iGetDilgName(i));
      v->iSetDilgBeginMs(i, plan.dilgs[size_t(i)].beginMs);
      v->iSetDilgEndMs(i, plan.dilgs[size_t(i)].endMs);
      v->iSetDilgTranTxt(i, plan.dilgs[size_t(i)].natv.c_str());
    }
    if (v->iUpdateNatvFile() != 0) return "native not written";
  }
  if (plan.priv) {
    NiCwIfo::ICwCreatePriv* p = cr->getIntfPrivCreate();
    if (p->iCreatePrivFile(base.c_str(), n) != 0) return "history not created";
    p->iSetHash(hash.c_str());
    for (int mode = 0; mode < 3; ++mode) p->iSetLrnTotalS(mode, plan.lrnTotalS);
    for (int i = 0; i < n; ++i) {
      p->iSetDilgName(i, t->iGetDilgName(i));
      p->iSetDilgBeginMs(i, plan.dilgs[size_t(i)].beginMs);
      p->iSetDilgEndMs(i, plan.dilgs[size_t(i)].endMs);
      // Gives each dialogue all values from 0 to 5 in a rotated order: dialogue 0 gets 1, 2, 3, 4,
      // 5, 0 and dialogue 1 gets 2, 3, 4, 5, 0, 1.
      for (int k = 1; k <= 6; ++k) p->iSetDilgDiff(i, k, static_cast<uint8_t>((i + k) % 6));
    }
    if (p->iUpdatePrivFile() != 0) return "history not written";
  }
  return std::string();
}

}  // namespace NmSplitTest
