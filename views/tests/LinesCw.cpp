/*
 * Writes a target, a native and a history file under one base name in a temporary folder and loads
 * the set back through a new ICwIfo in kCwLoad_Modi mode. The target file comes first, because
 * native lines take their names from it, and all three get the same hash. A step of Make that is
 * checked and fails ends it with nullptr and the reason in m_Error. MakeTimes feeds Make with
 * generated texts, and Dump turns a loaded result into text that a test can compare.
 */
#include "views/tests/LinesCw.h"

#include <QString>
#include <cctype>
#include <sstream>

#include "base/CGetHash.h"

#include "shell/CMtrlInfoV3DllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "shell/tests/ToneOgg.h"

namespace NmLinesTest {

namespace {

const char kHash[] = "0123456789ABCDEF0123456789ABCDEF";

std::wstring W(const QString& s) { return s.toStdWString(); }

}  // namespace

CLinesCw::CLinesCw() {
  // The flag is shared by all instances, so the library is set by the first one constructed and
  // later ones leave it alone.
  static bool bound = false;
  if (!bound) {
    NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::SetDll(
        W(QString(TELLIMOR_APP_DIR) + "/Norvel.dll").c_str(), nullptr);
    bound = true;
  }
}

// The result stays owned by m_Cws, so the caller must not delete it.
NiCwIfo::ICwIfo* CLinesCw::Make(const std::vector<SLine>& lines, int lenMs, const std::vector<int>& prgpDlmtMs) {
  m_Error.clear();
  if (!m_Dir.isValid()) {
    m_Error = "no temporary folder";
    return nullptr;
  }
  // The counter moves on even if a later step fails, so no two calls on one object share a base
  // name.
  const std::wstring base = W(m_Dir.path() + "/cw" + QString::number(m_Count++));
  std::unique_ptr<NiCwIfo::ICwCreate> cr(NewCwCreate());
  if (!cr) {
    m_Error = "no creator";
    return nullptr;
  }
  NiCwIfo::ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  NiCwIfo::ICwCreateNatv* n = cr->getIntfNatvCreate();
  NiCwIfo::ICwCreatePriv* p = cr->getIntfPrivCreate();
  if (!t || !n || !p) {
    m_Error = "Norvel.so does not serve the creator";
    return nullptr;
  }
  // Lines without target text are left out here, so an index into trgt can be lower than the
  // line's index in lines.
  std::vector<const SLine*> trgt;
  for (const SLine& l : lines)
    if (l.trgt) trgt.push_back(&l);
  const int nt = static_cast<int>(trgt.size());
  std::string hash = kHash;
  if (m_bToneAudio) {
    NmToneOgg::SToneOgg tone;
    tone.lenMs = lenMs;
    // A span is kept only if it starts at or after the end of the last kept one: of 0-1000,
    // 500-1500 and 1000-2000, the second is dropped.
    for (const SLine* l : trgt)
      if (l->beginMs >= 0 && (tone.spans.empty() || l->beginMs >= tone.spans.back().second))
        tone.spans.emplace_back(l->beginMs, l->endMs);
    const std::wstring ogg = base + L".ogg";
    const QString oggPath = QString::fromStdWString(ogg);
    if (!NmToneOgg::WriteToneOgg(tone, oggPath.toStdString())) {
      m_Error = "ffmpeg cannot make the audio";
      return nullptr;
    }
    NmUtils::NmHash::CGetHash hasher;
    const char* h = hasher.GetFileHash(ogg.c_str(), 0);
    if (!h || !*h) {
      m_Error = "cannot hash the audio";
      return nullptr;
    }
    hash = h;
    // Upper case gives the computed hash the same form as kHash.
    for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Delimiters stand between paragraphs: two of them make three paragraphs, and the loop below
  // sets indexes 0 and 1.
  const int prgps = static_cast<int>(prgpDlmtMs.size()) + 1;
  if (t->iCreateTrgtFile(base.c_str(), prgps, nt, "ogg", m_bUnknownLen ? -1 : lenMs) != 0) {
    m_Error = "target file not started";
    return nullptr;
  }
  t->iSetHash(hash.c_str());
  for (int i = 0; i + 1 < prgps; ++i)
    if (t->iSetPrgpDlmtMs(i, prgpDlmtMs[size_t(i)]) != 0) {
      m_Error = "paragraph not split";
      return nullptr;
    }
  t->iSetLang("en");
  bool pictures = false;
  for (const SLine* l : trgt) pictures = pictures || l->trgtPicture;
  if (pictures) {
    const uint8_t palette[64] = {};
    const uint8_t colours[16] = {};
    t->iSetVobSubHdr(false, palette, colours);
  }
  for (int i = 0; i < nt; ++i) {
    t->iSetDilgBeginMs(i, trgt[i]->beginMs);
    t->iSetDilgEndMs(i, trgt[i]->endMs);
    t->iSetDilgOrigTxt(i, trgt[i]->trgt);
    if (trgt[i]->trgtPicture) {
      const uint8_t packet[16] = {0, 16, 0, 8, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
      if (t->iSetVobSubPacket(i, packet, 16, 8) != 0) {
        m_Error = "picture not stored";
        return nullptr;
      }
    }
  }
  if (t->iUpdateTrgtFile() != 0) {
    m_Error = "target file not written";
    return nullptr;
  }
  const int nn = static_cast<int>(lines.size());
  n->iCreateNatvFile(base.c_str(), nn);
  n->iSetHash(hash.c_str());
  n->iSetLang("de");
  bool natvPictures = false;
  for (const SLine& l : lines) natvPictures = natvPictures || l.natvPicture;
  if (natvPictures) {
    const uint8_t palette[64] = {};
    const uint8_t colours[16] = {};
    n->iSetVobSubHdr(false, palette, colours);
  }
  int ti = 0;
  for (int i = 0; i < nn; ++i) {
    const SLine& l = lines[i];
    const std::string own = (l.trgt ? "other" : "lone") + std::to_string(i);
    // The index advances for an unconfirmed line too, otherwise every later line would get the
    // name of the wrong target.
    const char* trgtName = l.trgt ? t->iGetDilgName(ti++) : nullptr;
    n->iSetDilgName(i, trgtName && !l.natvUnconfirmed ? trgtName : own.c_str());
    // An unconfirmed line differs from its target in name and also begins 100 ms later.
    n->iSetDilgBeginMs(i, l.beginMs + (l.natvUnconfirmed ? 100 : 0));
    n->iSetDilgEndMs(i, l.endMs);
    n->iSetDilgTranTxt(i, l.natv ? l.natv : "");
    if (l.natvPicture) {
      const uint8_t packet[16] = {0, 16, 0, 8, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
      if (n->iSetVobSubPacket(i, packet, 16, 8) != 0) {
        m_Error = "native picture not stored";
        return nullptr;
      }
    }
  }
  if (n->iUpdateNatvFile() != 0) {
    m_Error = "native file not written";
    return nullptr;
  }
  p->iCreatePrivFile(base.c_str(), nt);
  p->iSetHash(hash.c_str());
  if (p->iUpdatePrivFile() != 0) {
    m_Error = "history file not written";
    return nullptr;
  }
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  const int rc = cw ? cw->iLoadFromDirBaseName(base.c_str(), kCwLoad_Modi) : -1;
  if (rc != 0) {
    m_Error = "editing load failed: " + std::to_string(rc);
    return nullptr;
  }
  m_Cws.push_back(std::move(cw));
  return m_Cws.back().get();
}

NiCwIfo::ICwIfo* CLinesCw::MakeTimes(const std::vector<std::pair<int, int>>& times, int lenMs) {
  // SLine gets pointers into these strings, so the vector is filled before any pointer is taken
  // and outlives the call to Make.
  std::vector<std::string> texts;
  texts.reserve(times.size());
  for (size_t i = 0; i < times.size(); ++i) texts.push_back("d" + std::to_string(i));
  std::vector<SLine> lines;
  lines.reserve(times.size());
  for (size_t i = 0; i < times.size(); ++i)
    lines.push_back(SLine{times[i].first, times[i].second, texts[i].c_str(), ""});
  return Make(lines, lenMs);
}

// Gives one row per entry, such as "0-1000 d0| k0" for an empty native text and kind 0. The
// pointer is used unchecked, so a nullptr from Make must be caught before.
std::string Dump(NiCwIfo::ICwIfo* cw) {
  NiCwIfo::ICwIfoDilg* d = cw->getIntfDilg();
  std::ostringstream s;
  for (int i = 0; i < d->iGetDilgCount(); ++i) {
    int kind = 0;
    d->iGetDilgMergInfo(i, &kind, nullptr, nullptr);
    s << d->iGetDilgBeginMs(i) << "-" << d->iGetDilgEndMs(i) << " " << d->iGetDilgTrgtTxt(i) << "|"
      << d->iGetDilgNatvTxt(i) << " k" << kind << "\n";
  }
  return s.str();
}

}  // namespace NmLinesTest
