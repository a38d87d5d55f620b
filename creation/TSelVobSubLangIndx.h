// One language-stream chooser of a VobSub file: a combo box of the file's streams and "None",
// and a preview of the chosen stream's pictures, one at a time, with "<<" and ">>".
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

namespace NiDll {
namespace NiVobSubDll {
class IVobSubLoader;
}
}  // namespace NiDll

namespace NmCwCreate {
namespace NwVobSub {

class TSelVobSubLangIndx : public QWidget {
  Q_OBJECT

 public:
  explicit TSelVobSubLangIndx(QWidget* parent = nullptr);
  ~TSelVobSubLangIndx() override;

  void SetCaption(const QString& text);
  // A loader from the VobSub library when there is none yet; 0, or -1 without a loader.
  int InitializeSubLoader();
  // Loads the pair of the ".idx" path, fills the combo box and preselects a stream: the last one
  // whose code is the option's language (kind 0 target, 1 native), else stream 0. 0 or the
  // loader's code (shown to the learner; the combo box then keeps what it held).
  int LoadSubFile(const QString& idxPath, int langKind);
  // Shows picture i of the selected stream; 0, or -1 when there is none to show.
  int DrawImage(int dilgIndx);

  // Takes over a loader made elsewhere (the one held before is deleted).
  void AdoptSubLoader(NiDll::NiVobSubDll::IVobSubLoader* loader);
  NiDll::NiVobSubDll::IVobSubLoader* SubLoader() const { return m_pIVobSubLoader; }
  QComboBox* Combo() const { return m_pComboLangIdx; }
  QLabel* Picture() const { return m_pLabelImage; }
  QLabel* CaptionLabel() const { return m_pLabelCaption; }
  QToolButton* PrevButton() const { return m_pBttnPrev; }
  QToolButton* NextButton() const { return m_pBttnNext; }
  int CurLangIndx() const { return m_nCurLangIndx; }
  int CurDilgIndx() const { return m_nCurDilgIndx; }

 signals:
  // After the current language index changed (-1 for "None").
  void IndxChanged(int langIndx);

 public slots:
  void mBttnPrev_Clicked();
  void mBttnNext_Clicked();
  void mComboLangIdx_currentIndexChanged(int index);

 private:
  void uSetCurLangIndx(int index);

  QLabel* m_pLabelImage;
  QLabel* m_pLabelCaption;
  QComboBox* m_pComboLangIdx;
  QToolButton* m_pBttnPrev;
  QToolButton* m_pBttnNext;
  int m_nCurLangIndx = -1;
  int m_nCurDilgIndx = -1;
  NiDll::NiVobSubDll::IVobSubLoader* m_pIVobSubLoader = nullptr;
};

}  // namespace NwVobSub
}  // namespace NmCwCreate
