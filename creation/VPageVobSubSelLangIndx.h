// The wizard page on which the learner picks the target and the native stream of a VobSub file.
#pragma once

#include <QWizardPage>

class QLabel;
class QProgressBar;
class QTimer;

#include <functional>
#include <memory>

namespace NiDll {
namespace NiVobSubDll {
class IVobSubLoader;
}
}  // namespace NiDll

namespace NmCwCreate {
namespace NsRawSttf {
class CRawSttfSingleVobsub;
}

namespace NwVobSub {

class TSelVobSubLangIndx;
class CSharedVobSubPair;
class CPairLoadJob;

class VPageVobSubSelLangIndx : public QWizardPage {
  Q_OBJECT

 public:
  typedef std::function<NiDll::NiVobSubDll::IVobSubLoader*()> LoaderFactory;
  // Replaces how every page makes its loader (null: the VobSub library's); the previous.
  static LoaderFactory SetLoaderFactory(LoaderFactory factory);

  explicit VPageVobSubSelLangIndx(QWidget* parent = nullptr);
  ~VPageVobSubSelLangIndx() override;

  // The wizard's record, not owned.
  void SetRawStff(NsRawSttf::CRawSttfSingleVobsub* record) { m_pRawStff = record; }
  // Both selectors read one loaded pair, which is read again only when another file is chosen
  // or the files changed on disk.
  void initializePage() override;
  bool validatePage() override;
  bool isComplete() const override;
  // Loads the record's file into both selectors once until the page is left forward. A pair
  // that must be read from disk is read on a thread of its own while the page shows that it is
  // busy; the selectors are filled when it has been read. 0.
  int LoadSubFiles();

  TSelVobSubLangIndx* TargetSelector() const { return m_pSelTrgt; }
  TSelVobSubLangIndx* NativeSelector() const { return m_pSelNatv; }
  bool IsLoaded() const { return m_bLoaded != 0; }
  // The pair is being read.
  bool IsLoading() const { return m_pLoad != nullptr; }
  QProgressBar* BusyBar() const { return m_pBusyBar; }

 public slots:
  // Either selector changed its stream: the wizard asks the page's completeness again.
  void mSelLangIndx_IndxChanged(int langIndx);

 private slots:
  void mTimerLoad_Tick();

 private:
  // Both selectors read the pair (already in memory) and show its streams.
  void aFillSelectors(const QString& idxPath);
  void aSetBusy(bool busy);

  TSelVobSubLangIndx* m_pSelTrgt;
  TSelVobSubLangIndx* m_pSelNatv;
  NsRawSttf::CRawSttfSingleVobsub* m_pRawStff = nullptr;
  unsigned char m_bLoaded = 0;
  std::shared_ptr<CSharedVobSubPair> m_pPair;
  std::unique_ptr<CPairLoadJob> m_pLoad;
  QString m_LoadPath;  // the ".idx" path being read
  QTimer* m_pTimerLoad;
  QLabel* m_pBusyLabel;
  QProgressBar* m_pBusyBar;
};

}  // namespace NwVobSub
}  // namespace NmCwCreate
