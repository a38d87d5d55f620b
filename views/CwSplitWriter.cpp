#include "views/CwSplitWriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <vector>

#include "base/CGetHash.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CErrorProcessing.h"
#include "shell/CwIfoDlls.h"
#include "views/SplitEditer.h"
#include "views/SplitModel.h"

namespace NmSplitter {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Split", text); }

std::wstring W(const QString& s) { return s.toStdWString(); }

QString FromUtf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

QString Ext(const wchar_t* e) {
  QString s = QString::fromWCharArray(e ? e : L"");
  while (s.startsWith('.')) s.remove(0, 1);
  return s;
}

bool Exists(const QString& path) { return QFileInfo::exists(path); }

}  // namespace

CCwSplitWriter::CCwSplitWriter() : m_pSrc(new NiDll::NiAudioSplitter::CFileAudioSrc) {
  m_pSplitter = NiDll::NiAudioDll::CAudioDllWrapper::NewAudioSplitter();
  if (m_pSplitter) m_pSplitter->Init();
}

CCwSplitWriter::~CCwSplitWriter() {
  m_pSrc->Close();
  if (m_pSplitter) {
    m_pSplitter->Uninit();
    delete m_pSplitter;
  }
}

int CCwSplitWriter::iSetCwGet(NiCwIfo::ICwGet* cw) {
  m_pCw = cw;
  m_pTrgt = cw ? cw->getIntfTrgtGet() : nullptr;
  m_pNatv = cw ? cw->getIntfNatvGet() : nullptr;
  m_pPriv = cw ? cw->getIntfPrivGet() : nullptr;
  return 0;
}

QString CCwSplitWriter::aAudioExt() const { return m_pTrgt ? QString::fromLatin1(m_pTrgt->iGetAuExtn()) : QString(); }

QStringList CCwSplitWriter::aSegFiles(const QString& base) const {
  NiCwIfo::ICwFmtGlbl* fmt = GetCwFmtGlbl();
  QStringList files;
  files << base + "." + aAudioExt() << base + "." + Ext(fmt->iGetTrgtExtn());
  if (m_pCw && m_pCw->iGetNatvExist()) files << base + "." + Ext(fmt->iGetNatvExtn());
  if (m_pCw && m_pCw->iGetPrivExist()) files << base + "." + Ext(fmt->iGetPrivExtn());
  return files;
}

QStringList CCwSplitWriter::jExistingFiles(VSplitEditer* segments, const QString& cwDirBaseName) const {
  QStringList found;
  if (!segments || !m_pTrgt) return found;
  const int n = segments->jGetSegCount();
  for (int s = 0; s < n; ++s)
    for (const QString& f : aSegFiles(cwDirBaseName + "_" + SegNumberText(s + 1, n)))
      if (Exists(f)) found << f;
  return found;
}

bool CCwSplitWriter::aFail(int code, const QString& file) {
  const QString text = NiCwIfo::CErrorProcessing::GetErrorText(code, file);
  if (text.isEmpty())
    m_Error = file;
  else
    m_Error = text.contains(file) ? text : text + " (" + file + ")";
  return false;
}

void CCwSplitWriter::aRemoveSegFiles() {
  for (const QString& f : m_Written) {
    const std::string p = f.toStdString();
    if (!NmPlatform::IsDirectory(p)) NmPlatform::RemoveFile(p);
  }
  m_Written.clear();
}

int CCwSplitWriter::iSplit(VSplitEditer* segments, const QString& cwDirBaseName) {
  m_Error.clear();
  m_pSegs = segments;
  m_Path = cwDirBaseName;
  if (!segments || !m_pCw || !m_pTrgt || !m_pCw->iGetIsLoaded()) {
    m_Error = cwDirBaseName;
    return -1;
  }
  const int n = segments->jGetSegCount();
  m_GroupNm = FromUtf8(m_pTrgt->iGetGroupNm());
  m_SubGroupNm = FromUtf8(m_pTrgt->iGetSubGroupNm());
  m_CwNm = FromUtf8(m_pTrgt->iGetCwNm());
  if (!m_GroupNm.isEmpty() && m_SubGroupNm.isEmpty()) m_SubGroupNm = m_CwNm;
  m_AuExt = aAudioExt();
  const QString source = m_Path + "." + m_AuExt;
  if (!m_pSplitter) {
    m_Error = Tr("the audio library gives no splitter");
    return -1;
  }
  if (m_pSrc->Open(W(source).c_str()) != 0) {
    m_Error = source;
    return -1;
  }
  if (m_pSplitter->Open(m_pSrc.get()) != 0) {
    m_pSrc->Close();
    m_Error = source;
    return -1;
  }
  bool ok = true;
  for (int s = 0; s < n && ok; ++s) {
    m_Written.clear();
    ok = uSplitSeg(s);
    if (!ok) aRemoveSegFiles();
  }
  m_Written.clear();
  m_pCreate.reset();
  m_pSplitter->Close();
  m_pSrc->Close();
  return ok ? 0 : -1;
}

bool CCwSplitWriter::uSplitSeg(int s) {
  const int n = m_pSegs->jGetSegCount();
  const int beginMs = m_pSegs->jGetSegBeginMs(s);
  const int endMs = m_pSegs->jGetSegEndMs(s);
  const QString numText = SegNumberText(s + 1, n);
  m_SegBase = m_Path + "_" + numText;
  m_SegAudio = m_SegBase + "." + m_AuExt;
  double realBegin = 0, realLen = 0;
  if (m_pSplitter->Split(beginMs / 1000.0, endMs / 1000.0, W(m_SegAudio).c_str(), &realBegin, &realLen) != 0)
    return aFail(0, m_SegAudio);
  m_Written << m_SegAudio;
  const int startMs = static_cast<int>(realBegin * 1000);
  m_iSegLenMs = static_cast<int>(realLen * 1000);
  m_pCreate.reset(NewCwCreate());
  if (!m_pCreate) return aFail(0, m_SegBase);
  NmUtils::NmHash::CGetHash hasher;
  const char* hash = hasher.GetFileHash(W(m_SegAudio).c_str(), 0);
  if (!hash || !*hash) return aFail(0, m_SegAudio);
  m_Hash = QString::fromLatin1(hash).toUpper().toStdString();
  if (!uCreateTrgtFile(numText, startMs, endMs)) return false;
  if (m_pCw->iGetNatvExist() && !uCreateNatvFile(startMs, endMs)) return false;
  if (m_pCw->iGetPrivExist() && !uCreatePrivFile(startMs, endMs)) return false;
  return true;
}

namespace {

template <class TSrc>
std::vector<int> ChosenDilgs(TSrc* src, int startMs, int endMs) {
  std::vector<std::pair<int, int>> times;
  const int count = src->iGetDilgCount();
  for (int i = 0; i < count; ++i) times.emplace_back(src->iGetDilgBeginMs(i), src->iGetDilgEndMs(i));
  return SegDilgs(times, startMs, endMs);
}

}  // namespace

bool CCwSplitWriter::uCreateTrgtFile(const QString& numText, int startMs, int endMs) {
  NiCwIfo::ICwCreateTrgt* t = m_pCreate->getIntfTrgtCreate();
  const QString file = m_SegBase + "." + Ext(GetCwFmtGlbl()->iGetTrgtExtn());
  if (!t) return aFail(0, file);
  std::vector<int> ends;
  const int prgps = m_pTrgt->iGetPrgpCount();
  for (int j = 0; j + 1 < prgps; ++j) {
    int ms = 0;
    m_pTrgt->iGetPrgpEndMs(j, &ms);
    ends.push_back(ms);
  }
  const std::vector<int> kept = KeptDlmts(ends, startMs, endMs);
  const std::vector<int> dilgs = ChosenDilgs(m_pTrgt, startMs, endMs);
  const std::string ext = m_AuExt.toStdString();
  int r = t->iCreateTrgtFile(W(m_SegBase).c_str(), static_cast<int>(kept.size()) + 1, static_cast<int>(dilgs.size()),
                             ext.c_str(), m_iSegLenMs);
  if (r != 0) return aFail(r, file);
  t->iSetHash(m_Hash.c_str());
  t->iSetLang(m_pTrgt->iGetLang());
  t->iSetGroupNm(m_GroupNm.toUtf8().constData());
  t->iSetSubGroupNm(m_SubGroupNm.toUtf8().constData());
  t->iSetCwNm((m_CwNm + "_" + numText).toUtf8().constData());
  for (size_t k = 0; k < kept.size(); ++k)
    t->iSetPrgpDlmtMs(static_cast<int>(k), ShiftDlmt(ends[size_t(kept[k])], startMs, m_iSegLenMs));
  if (!dilgs.empty()) {
    bool present = false, vsic = false;
    const uint8_t* palette = nullptr;
    const uint8_t* colours = nullptr;
    if (m_pTrgt->iGetVobSubHdr(&present, &palette, &vsic, &colours) == 0 && present)
      t->iSetVobSubHdr(vsic, palette, colours);
  }
  for (size_t k = 0; k < dilgs.size(); ++k) {
    const int d = dilgs[k], i = static_cast<int>(k);
    t->iSetDilgName(i, m_pTrgt->iGetDilgName(d));
    t->iSetDilgBeginMs(i, ShiftDilgBegin(m_pTrgt->iGetDilgBeginMs(d), startMs, m_iSegLenMs));
    t->iSetDilgEndMs(i, ShiftDilgEnd(m_pTrgt->iGetDilgEndMs(d), startMs, m_iSegLenMs));
    t->iSetDilgOrigTxt(i, m_pTrgt->iGetDilgOrigTxt(d));
    bool exists = false;
    const uint8_t* bytes = nullptr;
    int packetLen = 0, dataLen = 0;
    if (m_pTrgt->iGetVobSubPacket(d, &exists, &bytes, &packetLen, &dataLen) == 0 && exists && bytes)
      t->iSetVobSubPacket(i, bytes, packetLen, dataLen);
  }
  r = t->iUpdateTrgtFile();
  if (r != 0) return aFail(r, file);
  m_Written << file;
  return true;
}

bool CCwSplitWriter::uCreateNatvFile(int startMs, int endMs) {
  NiCwIfo::ICwCreateNatv* c = m_pCreate->getIntfNatvCreate();
  const QString file = m_SegBase + "." + Ext(GetCwFmtGlbl()->iGetNatvExtn());
  if (!c || !m_pNatv) return aFail(0, file);
  const std::vector<int> dilgs = ChosenDilgs(m_pNatv, startMs, endMs);
  int r = c->iCreateNatvFile(W(m_SegBase).c_str(), static_cast<int>(dilgs.size()));
  if (r != 0) return aFail(r, file);
  c->iSetHash(m_Hash.c_str());
  c->iSetLang(m_pNatv->iGetLang());
  if (!dilgs.empty()) {
    bool present = false, vsic = false;
    const uint8_t* palette = nullptr;
    const uint8_t* colours = nullptr;
    if (m_pNatv->iGetVobSubHdr(&present, &palette, &vsic, &colours) == 0 && present)
      c->iSetVobSubHdr(vsic, palette, colours);
  }
  for (size_t k = 0; k < dilgs.size(); ++k) {
    const int d = dilgs[k], i = static_cast<int>(k);
    c->iSetDilgName(i, m_pNatv->iGetDilgName(d));
    c->iSetDilgBeginMs(i, ShiftDilgBegin(m_pNatv->iGetDilgBeginMs(d), startMs, m_iSegLenMs));
    c->iSetDilgEndMs(i, ShiftDilgEnd(m_pNatv->iGetDilgEndMs(d), startMs, m_iSegLenMs));
    c->iSetDilgTranTxt(i, m_pNatv->iGetDilgTranTxt(d));
    bool exists = false;
    const uint8_t* bytes = nullptr;
    int packetLen = 0, dataLen = 0;
    if (m_pNatv->iGetVobSubPacket(d, &exists, &bytes, &packetLen, &dataLen) == 0 && exists && bytes)
      c->iSetVobSubPacket(i, bytes, packetLen, dataLen);
  }
  r = c->iUpdateNatvFile();
  if (r != 0) return aFail(r, file);
  m_Written << file;
  return true;
}

bool CCwSplitWriter::uCreatePrivFile(int startMs, int endMs) {
  NiCwIfo::ICwCreatePriv* c = m_pCreate->getIntfPrivCreate();
  const QString file = m_SegBase + "." + Ext(GetCwFmtGlbl()->iGetPrivExtn());
  if (!c || !m_pPriv) return aFail(0, file);
  const std::vector<int> dilgs = ChosenDilgs(m_pPriv, startMs, endMs);
  int r = c->iCreatePrivFile(W(m_SegBase).c_str(), static_cast<int>(dilgs.size()));
  if (r != 0) return aFail(r, file);
  c->iSetHash(m_Hash.c_str());
  for (size_t k = 0; k < dilgs.size(); ++k) {
    const int d = dilgs[k], i = static_cast<int>(k);
    c->iSetDilgName(i, m_pPriv->iGetDilgName(d));
    c->iSetDilgBeginMs(i, ShiftDilgBegin(m_pPriv->iGetDilgBeginMs(d), startMs, m_iSegLenMs));
    c->iSetDilgEndMs(i, ShiftDilgEnd(m_pPriv->iGetDilgEndMs(d), startMs, m_iSegLenMs));
    for (int kind = 1; kind <= 6; ++kind) c->iSetDilgDiff(i, kind, m_pPriv->iGetDilgDiff(d, kind));
  }
  r = c->iUpdatePrivFile();
  if (r != 0) return aFail(r, file);
  m_Written << file;
  return true;
}

}  // namespace NmSplitter
