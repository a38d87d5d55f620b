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

// The tones over the dialogues' times unless the plan gives its own.
bool WriteOgg(const SToneCwPlan& plan, const std::string& path) {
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

std::unique_ptr<NiCwIfo::ICwIfo> LoadToneCw(const std::string& libDir, const std::string& dirBaseName,
                                            std::string* error) {
  BindLibraries(libDir);
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  const int r = cw ? cw->iLoadFromDirBaseName(W(dirBaseName).c_str(), kCwLoad_Lrn) : -1;
  if (r != 0) {
    if (error) *error = "the courseware does not load: " + std::to_string(r);
    return nullptr;
  }
  return cw;
}

}  // namespace NmExptTest
