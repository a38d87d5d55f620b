#include "creation/VPageVobSubSelLangIndx.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/PathUtils.h"
#include "base/PromptService.h"
#include "creation/CRawSttfSingleVobsub.h"
#include "creation/TSelVobSubLangIndx.h"
#include "outside/VobSub.h"
#include "platform/PlatformDir.h"
#include "platform/PlatformText.h"
#include "shell/CVobSubLoaderDllWrapper.h"

namespace NmCwCreate {
namespace NwVobSub {

using NiDll::NiVobSubDll::IVobSubLoader;

namespace {

VPageVobSubSelLangIndx::LoaderFactory& Factory() {
  static VPageVobSubSelLangIndx::LoaderFactory s_factory;
  return s_factory;
}

// What identifies the files of a pair on disk: each candidate's size, time and inode.
std::vector<long long> FileStamp(const std::wstring& pathNoExt) {
  std::vector<long long> stamp;
  const std::string base = NmPlatform::WideToUtf8(pathNoExt);
  for (const char* ext : {".idx", ".IDX", ".sub", ".SUB", ".rar", ".RAR"}) {
    NmPlatform::SEntryId id;
    if (NmPlatform::FileIdOf(base + ext, &id) != 0 || !id.there) {
      stamp.push_back(-1);
      continue;
    }
    stamp.insert(stamp.end(), {static_cast<long long>(id.size), static_cast<long long>(id.times[0]),
                               static_cast<long long>(id.times[1]), static_cast<long long>(id.ino),
                               static_cast<long long>(id.dev)});
  }
  return stamp;
}

}  // namespace

// One loader and the pair it holds, shared by the page's selectors.
class CSharedVobSubPair {
 public:
  explicit CSharedVobSubPair(IVobSubLoader* loader) : m_pLoader(loader) {}
  ~CSharedVobSubPair() { delete m_pLoader; }
  IVobSubLoader* Loader() const { return m_pLoader; }

  // The last load was of these very files.
  bool IsCurrent(const std::wstring& path) const { return m_bTried && path == m_Path && FileStamp(path) == m_Stamp; }

  // The answer of the last load when it was of the same files, else a new load.
  int Load(const wchar_t* pathNoExt) {
    const std::wstring path = pathNoExt ? pathNoExt : L"";
    std::vector<long long> stamp = FileStamp(path);
    if (m_bTried && path == m_Path && stamp == m_Stamp) return m_nResult;
    m_nResult = m_pLoader->iLoad(path.c_str());
    m_bTried = true;
    m_Path = path;
    m_Stamp = std::move(stamp);
    return m_nResult;
  }

 private:
  IVobSubLoader* m_pLoader;
  bool m_bTried = false;
  std::wstring m_Path;
  std::vector<long long> m_Stamp;
  int m_nResult = -1;
};

// Reads a pair on a thread of its own; the page polls Done. Deleting it waits for the read.
class CPairLoadJob {
 public:
  CPairLoadJob(std::shared_ptr<CSharedVobSubPair> pair, std::wstring pathNoExt)
      : m_pPair(std::move(pair)), m_Path(std::move(pathNoExt)), m_Thread([this] {
          m_pPair->Load(m_Path.c_str());
          m_bDone = true;
        }) {}
  ~CPairLoadJob() {
    if (m_Thread.joinable()) m_Thread.join();
  }
  bool Done() const { return m_bDone.load(); }

 private:
  std::shared_ptr<CSharedVobSubPair> m_pPair;
  std::wstring m_Path;
  std::atomic<bool> m_bDone{false};
  std::thread m_Thread;
};

namespace {

// The path of an ".idx" file without its extension, as the selectors hand it to the loader.
std::wstring NoExt(const QString& idxPath) {
  const int dot = idxPath.lastIndexOf('.');
  return NmUtils::QStrToStdWStr(dot < 0 ? QString("") : idxPath.left(dot));
}

// A selector's view of the shared pair: its own stream choice, made again on the loader before
// each question about the stream.
class CSharedPairView : public IVobSubLoader {
 public:
  explicit CSharedPairView(std::shared_ptr<CSharedVobSubPair> pair) : m_pPair(std::move(pair)) {}

  int iLoad(const wchar_t* pathNoExt) override {
    m_nSelected = -1;
    const int r = m_pPair->Load(pathNoExt);
    if (r == 0) m_nSelected = L()->iGetLangIndx();
    return r;
  }
  // The pair stays loaded for the other selector and for a return to the page.
  int iClear() override {
    m_nSelected = -1;
    return 0;
  }
  int iGetLangIndxCount() override { return L()->iGetLangIndxCount(); }
  int iGetLangIndxInfo(int index, char* code, int codeLen, wchar_t* name, int nameLen) override {
    return L()->iGetLangIndxInfo(index, code, codeLen, name, nameLen);
  }
  const unsigned int* iGetPalette() override { return L()->iGetPalette(); }
  int iGetCustomColors(bool* custom, const unsigned int** colours) override {
    return L()->iGetCustomColors(custom, colours);
  }
  int iSetLangIndx(int index) override {
    const int r = L()->iSetLangIndx(index);
    if (r == 0) m_nSelected = index;
    return r;
  }
  int iGetLangIndx() override { return m_nSelected; }
  int iGetDilgCount() override { return Select() ? L()->iGetDilgCount() : 0; }
  int iGetDilgImage(int index, int* left, int* top, int* right, int* bottom, const unsigned int** pixels) override {
    if (Select()) return L()->iGetDilgImage(index, left, top, right, bottom, pixels);
    if (left) *left = 0;
    if (top) *top = 0;
    if (right) *right = 0;
    if (bottom) *bottom = 0;
    if (pixels) *pixels = nullptr;
    return -1;
  }
  int iGetDilgBeginMs(int index) override { return Select() ? L()->iGetDilgBeginMs(index) : -1; }
  int iGetDilgEndMs(int index) override { return Select() ? L()->iGetDilgEndMs(index) : -1; }
  int iGetDilgPacket(int index, const unsigned char** data, int* packetLen, int* dataLen) override {
    if (Select()) return L()->iGetDilgPacket(index, data, packetLen, dataLen);
    if (data) *data = nullptr;
    if (packetLen) *packetLen = 0;
    if (dataLen) *dataLen = 0;
    return -1;
  }

 private:
  IVobSubLoader* L() const { return m_pPair->Loader(); }
  bool Select() { return m_nSelected >= 0 && L()->iSetLangIndx(m_nSelected) == 0; }

  std::shared_ptr<CSharedVobSubPair> m_pPair;
  int m_nSelected = -1;
};

}  // namespace

VPageVobSubSelLangIndx::LoaderFactory VPageVobSubSelLangIndx::SetLoaderFactory(LoaderFactory factory) {
  LoaderFactory old = Factory();
  Factory() = std::move(factory);
  return old;
}

VPageVobSubSelLangIndx::~VPageVobSubSelLangIndx() {
  // A read in hand ends before the selectors and their loader go.
  m_pLoad.reset();
}

VPageVobSubSelLangIndx::VPageVobSubSelLangIndx(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(QCoreApplication::translate("CreateCw", "Select subtitle index for target & native language"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  m_pSelTrgt = new TSelVobSubLangIndx(this);
  m_pSelNatv = new TSelVobSubLangIndx(this);
  m_pSelTrgt->SetCaption(QCoreApplication::translate("QtAppBase", "Select target language subtitle"));
  m_pSelNatv->SetCaption(QCoreApplication::translate("QtAppBase", "Select Native language subtitle"));
  m_pBusyLabel = new QLabel(QCoreApplication::translate("CreateCw", "Reading the subtitle files..."), this);
  m_pBusyBar = new QProgressBar(this);
  m_pBusyBar->setRange(0, 0);  // no measure of a read: it only shows that one runs
  m_pBusyBar->setTextVisible(false);
  m_pBusyLabel->hide();
  m_pBusyBar->hide();
  m_pTimerLoad = new QTimer(this);
  m_pTimerLoad->setInterval(20);
  connect(m_pTimerLoad, &QTimer::timeout, this, &VPageVobSubSelLangIndx::mTimerLoad_Tick);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pBusyLabel);
  layout->addWidget(m_pBusyBar);
  layout->addWidget(m_pSelTrgt);
  layout->addWidget(m_pSelNatv);
  connect(m_pSelTrgt, &TSelVobSubLangIndx::IndxChanged, this, &VPageVobSubSelLangIndx::mSelLangIndx_IndxChanged);
  connect(m_pSelNatv, &TSelVobSubLangIndx::IndxChanged, this, &VPageVobSubSelLangIndx::mSelLangIndx_IndxChanged);
  // The library is read while the learner is on the earlier pages.
  if (!Factory()) NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::Preload();
}

void VPageVobSubSelLangIndx::mSelLangIndx_IndxChanged(int) { emit completeChanged(); }

void VPageVobSubSelLangIndx::initializePage() {
  if (!m_pPair && !m_pSelTrgt->SubLoader() && !m_pSelNatv->SubLoader()) {
    IVobSubLoader* loader =
        Factory() ? Factory()() : NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::NewVobSubLoader();
    if (loader) {
      m_pPair = std::make_shared<CSharedVobSubPair>(loader);
      m_pSelTrgt->AdoptSubLoader(new CSharedPairView(m_pPair));
      m_pSelNatv->AdoptSubLoader(new CSharedPairView(m_pPair));
    }
  }
  m_pSelTrgt->InitializeSubLoader();
  m_pSelNatv->InitializeSubLoader();
  m_bLoaded = 0;
  LoadSubFiles();
}

int VPageVobSubSelLangIndx::LoadSubFiles() {
  if (m_bLoaded) return 0;
  QString path;
  int trgt = -1, natv = -1;
  if (m_pRawStff) m_pRawStff->iGetVobSub(path, &trgt, &natv);
  if (path.isEmpty()) {
    NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                      QCoreApplication::translate("QtAppBase", "No subtitle file exists!"), QMessageBox::Ok);
    m_bLoaded = 1;
    emit completeChanged();
    return 0;
  }
  // A read in hand finishes first; its tick comes back here for the path chosen by then.
  if (m_pLoad) return 0;
  if (m_pPair && !m_pPair->IsCurrent(NoExt(path))) {
    m_LoadPath = path;
    m_pLoad.reset(new CPairLoadJob(m_pPair, NoExt(path)));
    aSetBusy(true);
    m_pTimerLoad->start();
    return 0;
  }
  aFillSelectors(path);
  return 0;
}

void VPageVobSubSelLangIndx::mTimerLoad_Tick() {
  if (!m_pLoad || !m_pLoad->Done()) return;
  m_pTimerLoad->stop();
  m_pLoad.reset();
  aSetBusy(false);
  // The page was left while the pair was read: it is filled when it is shown again.
  if (wizard() && wizard()->currentPage() != this) return;
  LoadSubFiles();
}

void VPageVobSubSelLangIndx::aFillSelectors(const QString& idxPath) {
  m_pSelTrgt->LoadSubFile(idxPath, 0);
  m_pSelNatv->LoadSubFile(idxPath, 1);
  m_bLoaded = 1;
  emit completeChanged();
}

void VPageVobSubSelLangIndx::aSetBusy(bool busy) {
  m_pBusyLabel->setVisible(busy);
  m_pBusyBar->setVisible(busy);
  // Nothing may ask the loader while it reads.
  m_pSelTrgt->setEnabled(!busy);
  m_pSelNatv->setEnabled(!busy);
  emit completeChanged();
}

bool VPageVobSubSelLangIndx::isComplete() const {
  if (m_pLoad) return false;
  return m_pSelTrgt->Combo()->currentIndex() >= 0 || m_pSelNatv->Combo()->currentIndex() >= 0;
}

bool VPageVobSubSelLangIndx::validatePage() {
  if (m_pLoad) return false;
  const int trgt = m_pSelTrgt->Combo()->currentIndex();
  const int natv = m_pSelNatv->Combo()->currentIndex();
  if (trgt < 0 && natv < 0) return false;
  if (m_pRawStff) m_pRawStff->SetLangIdx(trgt, natv);
  if (m_pSelTrgt->SubLoader()) m_pSelTrgt->SubLoader()->iClear();
  if (m_pSelNatv->SubLoader()) m_pSelNatv->SubLoader()->iClear();
  m_bLoaded = 0;
  return true;
}

}  // namespace NwVobSub
}  // namespace NmCwCreate
