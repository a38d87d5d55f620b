#include "shell/CICwIfo.h"

#include <QString>

#include "base/CFilesAside.h"
#include "base/DbgGlobal.h"
#include "platform/PlatformFile.h"

#include "shell/CMtrlInfoV3DllWrapper.h"
#include "shell/CwAudioLen.h"

namespace NiCwIfo {
namespace NiV3 {
// Every slot of the program's lists names the library's operation of the same type.
NM_SLOTS_CW_FMT_GLBL(NM_SLOT_MATCHES, ICwFmtGlbl)
NM_SLOTS_AUTHOR(NM_SLOT_MATCHES, IAuthor)
NM_SLOTS_CW_IFO_GLBL(NM_SLOT_MATCHES, ICwIfoGlbl)
NM_SLOTS_CW_IFO_GLBL_AFTER_DTOR(NM_SLOT_MATCHES, ICwIfoGlbl)
NM_SLOTS_CW_IFO_TRGT(NM_SLOT_MATCHES, ICwIfoTrgt)
NM_SLOTS_CW_IFO_NATV(NM_SLOT_MATCHES, ICwIfoNatv)
NM_SLOTS_CW_IFO_PRIV(NM_SLOT_MATCHES, ICwIfoPriv)
NM_SLOTS_CW_IFO_DILG(NM_SLOT_MATCHES, ICwIfoDilg)
NM_SLOTS_CW_IFO_PRGP(NM_SLOT_MATCHES, ICwIfoPrgp)
NM_SLOTS_CW_IFO_EVT(NM_SLOT_MATCHES, ICwIfoEvt)
NM_SLOTS_CW_IFO_MODI(NM_SLOT_MATCHES, ICwIfoModi)
NM_SLOTS_CW_IFO_MODI_AFTER_DTOR(NM_SLOT_MATCHES, ICwIfoModi)
NM_SLOTS_CW_IFO(NM_SLOT_MATCHES, ICwIfo)
NM_SLOTS_CW_IFO_AFTER_DTOR(NM_SLOT_MATCHES, ICwIfo)
NM_SLOTS_CW_CREATE_TRGT(NM_SLOT_MATCHES, ICwCreateTrgt)
NM_SLOTS_CW_CREATE_TRGT_AFTER_DTOR(NM_SLOT_MATCHES, ICwCreateTrgt)
NM_SLOTS_CW_CREATE_NATV(NM_SLOT_MATCHES, ICwCreateNatv)
NM_SLOTS_CW_CREATE_NATV_AFTER_DTOR(NM_SLOT_MATCHES, ICwCreateNatv)
NM_SLOTS_CW_CREATE_PRIV(NM_SLOT_MATCHES, ICwCreatePriv)
NM_SLOTS_CW_CREATE_PRIV_AFTER_DTOR(NM_SLOT_MATCHES, ICwCreatePriv)
NM_SLOTS_CW_CREATE(NM_SLOT_MATCHES, ICwCreate)
NM_SLOTS_CW_GET_TRGT(NM_SLOT_MATCHES, ICwGetTrgt)
NM_SLOTS_CW_GET_NATV(NM_SLOT_MATCHES, ICwGetNatv)
NM_SLOTS_CW_GET_PRIV(NM_SLOT_MATCHES, ICwGetPriv)
NM_SLOTS_CW_GET(NM_SLOT_MATCHES, ICwGet)
}  // namespace NiV3
}  // namespace NiCwIfo

namespace NmCwIfo {

namespace {
NiDll::NiNorvelDll::IDllNorvel* Dll() { return NiDll::NiNorvelDll::CMtrlInfoV3DllWrapper::GetIDllNorvel(); }

// A split or wizard killed in the folder of path gets its old courseware back, or its committed
// new one finished, before a courseware there is read (a folder that cannot be written is left as
// it is). 0, or the error that kept the folder or a record of it from being read: what stands
// there may be a run's half, so nothing there is loaded; *unread then receives the folder's path
// ending in "/".
int RecoverFolderOf(const wchar_t* path, std::wstring* unread) {
  if (!path || !*path) return 0;
  const std::string folder = NmPlatform::FolderOf(QString::fromWCharArray(path).toUtf8().toStdString());
  QString why;
  int err = 0;
  if (!NmUtils::CFilesAside::Recover(QString::fromUtf8(folder.c_str()), &why, &err))
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_CwI, 2, "NmCwIfo::CICwIfo::iLoad", "%s: %s\n", folder.c_str(),
           why.toUtf8().constData());
  if (err) *unread = (QString::fromUtf8(folder.c_str()) + "/").toStdWString();
  return err;
}

// The bare name after the last separator of path.
QString NameOfPath(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

// In a folder that cannot be written, where Recover leaves a killed run as it is: the names
// (target, native, history script) that the folder's records show for the courseware of
// dirBaseName, and true when they map at least one of its names; else false. *readOnly tells
// whether the folder cannot be written.
bool ShownByRecord(const wchar_t* dirBaseName, QString* folder, QStringList* names, bool* readOnly) {
  *readOnly = false;
  if (!dirBaseName || !*dirBaseName) return false;
  const QString path = QString::fromWCharArray(dirBaseName);
  *folder = QString::fromUtf8(NmPlatform::FolderOf(path.toUtf8().toStdString()).c_str());
  if (!NmPlatform::FolderRefusesWrites(folder->toUtf8().toStdString())) return false;
  *readOnly = true;
  NiDll::NiNorvelDll::IDllNorvel* dll = Dll();
  Lib::ICwFmtGlbl* fmt = dll ? dll->GetCwFmtGlbl() : nullptr;
  if (!fmt) return false;
  const QString base = NameOfPath(path);
  bool mapped = false;
  names->clear();
  for (const wchar_t* ext : {fmt->iGetTrgtExtn(), fmt->iGetNatvExtn(), fmt->iGetPrivExtn()}) {
    const QString name = base + "." + QString::fromWCharArray(ext);
    const QString read = NmUtils::CFilesAside::NameToRead(*folder, name);
    mapped = mapped || read != name;
    *names << read;
  }
  return mapped;
}
// A courseware whose file the load did not find while a run that still lives in its folder (a
// wizard or a split making it anew) has moved that file aside or is making it: busy, not gone.
int BusyWhileARunMakesIt(const wchar_t* dirBaseName, int result) {
  if (result != kCwErr_TrgtNotExist && result != kCwErr_NatvNotExist && result != kCwErr_PrivNotExist) return result;
  NiDll::NiNorvelDll::IDllNorvel* dll = Dll();
  Lib::ICwFmtGlbl* fmt = dll ? dll->GetCwFmtGlbl() : nullptr;
  if (!fmt || !dirBaseName || !*dirBaseName) return result;
  const QString path = QString::fromWCharArray(dirBaseName);
  const QString folder = QString::fromUtf8(NmPlatform::FolderOf(path.toUtf8().toStdString()).c_str());
  const QString base = NameOfPath(path);
  for (const wchar_t* ext : {fmt->iGetTrgtExtn(), fmt->iGetNatvExtn(), fmt->iGetPrivExtn()})
    if (NmUtils::CFilesAside::InLiveRun(folder, base + "." + QString::fromWCharArray(ext))) return kCwErr_Busy;
  return result;
}
}  // namespace

// The out-value the library may leave unwritten starts at 0; the library's result is returned.
int CICwIfoEvt::iGetEvtInfo(int e, int* kind, int* index) {
  int temp = 0;
  const int result = m_pLib->iGetEvtInfo(e, &temp, index);
  if (kind) *kind = temp;
  return result;
}

int CICwIfoDilg::iGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) {
  int temp = 0;
  const int result = m_pLib->iGetDilgMergInfo(i, &temp, trgt, natv);
  if (kind) *kind = temp;
  return result;
}

CICwIfoPriv::CICwIfoPriv(Lib::ICwIfoPriv* lib)
    : TCwAdapter(lib), m_pSetting(MakeAdapter<NiiCwSetting::CICwIfoSetting>(lib->getIntfSetting())) {}

CICwIfoPriv::~CICwIfoPriv() { delete m_pSetting; }

NiCwSetting::ICwIfoSetting* CICwIfoPriv::getIntfSetting() { return m_pSetting; }

void CICwIfoPriv::ClearItemWrappers() {
  if (m_pSetting) m_pSetting->ClearItemWrappers();
}

// The courseware.

CICwIfo::CICwIfo() : TCwAdapter(nullptr) {
  NiDll::NiNorvelDll::IDllNorvel* dll = Dll();
  m_pLib = dll ? dll->NewCwIfo() : nullptr;
  if (!m_pLib) return;
  m_pGlbl = MakeAdapter<CICwIfoGlbl>(m_pLib->getIntfGlbl());
  m_pPrgp = MakeAdapter<CICwIfoPrgp>(m_pLib->getIntfPrgp());
  m_pDilg = MakeAdapter<CICwIfoDilg>(m_pLib->getIntfDilg());
  m_pEvt = MakeAdapter<CICwIfoEvt>(m_pLib->getIntfEvt());
  m_pTrgt = MakeAdapter<CICwIfoTrgt>(m_pLib->getIntfTrgt());
  m_pNatv = MakeAdapter<CICwIfoNatv>(m_pLib->getIntfNatv());
  m_pPriv = MakeAdapter<CICwIfoPriv>(m_pLib->getIntfPriv());
  m_pModi = MakeAdapter<CICwIfoModi>(m_pLib->getIntfModi());
}

// The library object goes first; no part adapter calls the library while it is destroyed.
CICwIfo::~CICwIfo() {
  delete m_pLib;
  delete m_pGlbl;
  delete m_pPrgp;
  delete m_pDilg;
  delete m_pEvt;
  delete m_pTrgt;
  delete m_pNatv;
  delete m_pPriv;
  delete m_pModi;
}

ICwIfoTrgt* CICwIfo::getIntfTrgt() { return m_pTrgt; }
ICwIfoNatv* CICwIfo::getIntfNatv() { return m_pNatv; }
ICwIfoPriv* CICwIfo::getIntfPriv() { return m_pPriv; }
ICwIfoModi* CICwIfo::getIntfModi() { return m_pModi; }
ICwIfoGlbl* CICwIfo::getIntfGlbl() { return m_pGlbl; }
ICwIfoPrgp* CICwIfo::getIntfPrgp() { return m_pPrgp; }
ICwIfoEvt* CICwIfo::getIntfEvt() { return m_pEvt; }
ICwIfoDilg* CICwIfo::getIntfDilg() { return m_pDilg; }

// A load replaces every rule item of the library: no wrapper made before it is handed out again.
// A load for editing measures the audio whose length the script does not store.
#define NM_CW_RELOADING(call)                  \
  if (!m_pLib) return kCwErr_NatvOpen;         \
  const int result = m_pLib->call;             \
  if (m_pPriv) m_pPriv->ClearItemWrappers();   \
  FillUnknownAuLen(this);                      \
  return result;
// The same for a load by the courseware's name.
#define NM_CW_LOADING_NAMED(dirBaseName, call) \
  if (!m_pLib) return kCwErr_NatvOpen;         \
  const int result = m_pLib->call;             \
  if (m_pPriv) m_pPriv->ClearItemWrappers();   \
  FillUnknownAuLen(this);                      \
  return BusyWhileARunMakesIt(dirBaseName, result);

// The study load of a courseware that a killed run left in a folder that cannot be written reads
// the files its records show, and writes nothing.
int CICwIfo::iLoadFromDirBaseName(const wchar_t* dirBaseName, EnCwLoadMode mode) {
  if ((m_nFolderErr = RecoverFolderOf(dirBaseName, &m_FolderUnread)) != 0) return aRefuseUnreadFolder();
  QStringList names;
  const bool mapped = mode == kCwLoad_Lrn && ShownByRecord(dirBaseName, &m_ShownFolder, &names, &m_bShownByRecord);
  if (mode != kCwLoad_Lrn) m_bShownByRecord = false;
  if (mapped) {
    const std::wstring t = names[0].toStdWString(), n = names[1].toStdWString(), p = names[2].toStdWString();
    NM_CW_LOADING_NAMED(dirBaseName, iLoadForStudyFromFiles(dirBaseName, t.c_str(), n.c_str(), p.c_str()))
  }
  NM_CW_LOADING_NAMED(dirBaseName, iLoadFromDirBaseName(dirBaseName, mode))
}

int CICwIfo::iLoadForStudyFromFiles(const wchar_t* dirBaseName, const wchar_t* trgt, const wchar_t* natv,
                                    const wchar_t* priv) {
  m_bShownByRecord = false;
  m_nFolderErr = 0;
  NM_CW_RELOADING(iLoadForStudyFromFiles(dirBaseName, trgt, natv, priv))
}

int CICwIfo::iLoadFromFiles(const wchar_t* trgtPath, const wchar_t* natvPath, const wchar_t* audioPath) {
  if ((m_nFolderErr = RecoverFolderOf(trgtPath, &m_FolderUnread)) != 0) return aRefuseUnreadFolder();
  m_bShownByRecord = false;
  NM_CW_RELOADING(iLoadFromFiles(trgtPath, natvPath, audioPath))
}

int CICwIfo::iUnload() { NM_CW_RELOADING(iUnload()) }

// A load refused before the library read anything: what was open is closed, as a failed load
// leaves nothing open.
int CICwIfo::aRefuseUnreadFolder() {
  m_bShownByRecord = false;
  if (m_pLib && m_pLib->iGetIsLoaded()) iUnload();
  return kCwErr_TrgtUnreadable;
}

int CICwIfo::iReload() { NM_CW_RELOADING(iReload()) }

#undef NM_CW_RELOADING
#undef NM_CW_LOADING_NAMED

int CICwIfo::iUpdateToFiles() { return m_pLib ? m_pLib->iUpdateToFiles() : kCwErr_NatvOpen; }
bool CICwIfo::iGetIsLoaded() { return m_pLib ? m_pLib->iGetIsLoaded() : false; }
bool CICwIfo::iGetAudioFile(const wchar_t** path) {
  if (!m_pLib) return false;
  const wchar_t* own = nullptr;
  const bool has = m_pLib->iGetAudioFile(&own);
  if (has && own && m_bShownByRecord) {
    const QString name = NameOfPath(QString::fromWCharArray(own));
    m_AudioShown = (m_ShownFolder + "/" + NmUtils::CFilesAside::NameToRead(m_ShownFolder, name)).toStdWString();
    own = m_AudioShown.c_str();
  }
  if (path) *path = own;
  return has;
}
const wchar_t* CICwIfo::iGetBaseName() { return m_pLib ? m_pLib->iGetBaseName() : L""; }
const wchar_t* CICwIfo::iGetDirBaseName() { return m_pLib ? m_pLib->iGetDirBaseName() : L""; }
EnCwLoadMode CICwIfo::iGetLoadMode() { return m_pLib ? m_pLib->iGetLoadMode() : kCwLoad_None; }
int CICwIfo::iGetLoadReadError(const wchar_t** path) {
  if (path) *path = L"";
  if (m_nFolderErr) {
    if (path) *path = m_FolderUnread.c_str();
    return m_nFolderErr;
  }
  return m_pLib ? m_pLib->iGetLoadReadError(path) : 0;
}
int CICwIfo::iGetSaveError(const wchar_t** path) {
  if (path) *path = L"";
  return m_pLib ? m_pLib->iGetSaveError(path) : 0;
}
bool CICwIfo::iGetIsReadOnly() { return m_pLib && m_pLib->iGetIsReadOnly(); }
bool CICwIfo::iGetPrivKeptAsBad(const wchar_t** path) {
  if (path) *path = L"";
  return m_pLib && m_pLib->iGetPrivKeptAsBad(path);
}
int CICwIfo::iGetKeptLearning(int i, const wchar_t** dirBaseName) {
  if (dirBaseName) *dirBaseName = L"";
  return m_pLib ? m_pLib->iGetKeptLearning(i, dirBaseName) : -1;
}
bool CICwIfo::iDropKeptLearning(const wchar_t* dirBaseName) {
  return m_pLib && m_pLib->iDropKeptLearning(dirBaseName);
}
int CICwIfo::iGetKeptLearningBar(const wchar_t* dirBaseName) {
  return m_pLib ? m_pLib->iGetKeptLearningBar(dirBaseName) : kKeptLrn_None;
}

// The reader.

CICwGet::CICwGet() : TCwAdapter(nullptr) {
  NiDll::NiNorvelDll::IDllNorvel* dll = Dll();
  m_pLib = dll ? dll->NewCwGet() : nullptr;
  if (!m_pLib) return;
  m_pTrgt = MakeAdapter<CICwGetTrgt>(m_pLib->getIntfTrgtGet());
  m_pNatv = MakeAdapter<CICwGetNatv>(m_pLib->getIntfNatvGet());
  m_pPriv = MakeAdapter<CICwGetPriv>(m_pLib->getIntfPrivGet());
}

CICwGet::~CICwGet() {
  delete m_pLib;
  delete m_pTrgt;
  delete m_pNatv;
  delete m_pPriv;
}

ICwGetTrgt* CICwGet::getIntfTrgtGet() { return m_pTrgt; }
ICwGetNatv* CICwGet::getIntfNatvGet() { return m_pNatv; }
ICwGetPriv* CICwGet::getIntfPrivGet() { return m_pPriv; }
int CICwGet::iLoadFromDirBaseName(const wchar_t* dirBaseName) {
  return m_pLib ? m_pLib->iLoadFromDirBaseName(dirBaseName) : kCwErr_NatvOpen;
}
bool CICwGet::iGetIsLoaded() { return m_pLib ? m_pLib->iGetIsLoaded() : false; }
bool CICwGet::iGetNatvExist() { return m_pLib ? m_pLib->iGetNatvExist() : false; }
bool CICwGet::iGetPrivExist() { return m_pLib ? m_pLib->iGetPrivExist() : false; }

// The writer.

CICwIfoCreate::CICwIfoCreate() : TCwAdapter(nullptr) {
  NiDll::NiNorvelDll::IDllNorvel* dll = Dll();
  m_pLib = dll ? dll->NewCwCreate() : nullptr;
  if (!m_pLib) return;
  m_pTrgt = MakeAdapter<CICwIfoCreateTrgt>(m_pLib->getIntfTrgtCreate());
  m_pNatv = MakeAdapter<CICwIfoCreateNatv>(m_pLib->getIntfNatvCreate());
  m_pPriv = MakeAdapter<CICwIfoCreatePriv>(m_pLib->getIntfPrivCreate());
}

CICwIfoCreate::~CICwIfoCreate() {
  delete m_pLib;
  delete m_pTrgt;
  delete m_pNatv;
  delete m_pPriv;
}

ICwCreateTrgt* CICwIfoCreate::getIntfTrgtCreate() { return m_pTrgt; }
ICwCreateNatv* CICwIfoCreate::getIntfNatvCreate() { return m_pNatv; }
ICwCreatePriv* CICwIfoCreate::getIntfPrivCreate() { return m_pPriv; }

// The extensions.

const wchar_t* CICwIfoFmtGlbl::iGetTrgtExtn() {
  NiDll::NiNorvelDll::IDllNorvel* dll = Dll();
  Lib::ICwFmtGlbl* lib = dll ? dll->GetCwFmtGlbl() : nullptr;
  return lib ? lib->iGetTrgtExtn() : L"";
}

const wchar_t* CICwIfoFmtGlbl::iGetNatvExtn() {
  NiDll::NiNorvelDll::IDllNorvel* dll = Dll();
  Lib::ICwFmtGlbl* lib = dll ? dll->GetCwFmtGlbl() : nullptr;
  return lib ? lib->iGetNatvExtn() : L"";
}

const wchar_t* CICwIfoFmtGlbl::iGetPrivExtn() {
  NiDll::NiNorvelDll::IDllNorvel* dll = Dll();
  Lib::ICwFmtGlbl* lib = dll ? dll->GetCwFmtGlbl() : nullptr;
  return lib ? lib->iGetPrivExtn() : L"";
}

}  // namespace NmCwIfo
