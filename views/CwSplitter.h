// The courseware splitting dialog.
#pragma once

#include <QString>
#include <memory>

#include "views/ICwSplitter.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace NiCwIfo {
class ICwGet;
}
namespace NmUtils {
namespace UiBase {
class TDispSingleMsg;
}
}  // namespace NmUtils

namespace NmSplitter {

class CCwSplitWriter;
class VSplitEditer;
namespace NmThumbnail {
class WThumbnailSplit;
}

class WCwSplitter : public NmCwTools::ICwSplitter {
  Q_OBJECT

 public:
  explicit WCwSplitter(QWidget* parent = nullptr);
  // Defined in the source file, where the types held by unique_ptr are complete; here they are
  // only declared.
  ~WCwSplitter() override;
  int iOpenCw(const wchar_t* dirBaseName) override;
  // Replaces the closing code with m_iResult once that is 1 or more.
  void done(int r) override;

  // The parts, for tests.
  QComboBox* jCombo() const { return mComboSegCount; }
  QToolButton* jSplitButton() const { return mBttnSplit; }
  QPushButton* jCloseButton() const { return mBttnClose; }
  QLabel* jDropHint() const { return mLabelDrop; }
  NmUtils::UiBase::TDispSingleMsg* jMessage() const { return mMsg; }
  VSplitEditer* jEditer() const { return mSegEditer; }
  NmThumbnail::WThumbnailSplit* jStrip() const { return mThumb; }
  // Stays -1 until a split finishes, unlike QDialog::result(), which is set on closing.
  int jResult() const { return m_iResult; }

 private slots:
  void mComboSegCount_currentIndexChanged(int index);
  void mBttnSplit_clicked();
  void mSegEditer_sigDroppableChanged(bool a_bDroppable);

 private:
  void aDisable();

  // Declared before m_pWriter, which is given a raw pointer to it, so that the writer is destroyed
  // first.
  std::unique_ptr<NiCwIfo::ICwGet> m_pCw;
  std::unique_ptr<CCwSplitWriter> m_pWriter;
  // Folder and base name without extension, set by iOpenCw and used for every writer call.
  QString m_Path;
  QComboBox* mComboSegCount = nullptr;
  QToolButton* mBttnSplit = nullptr;
  QPushButton* mBttnClose = nullptr;
  QLabel* mLabelDrop = nullptr;
  NmUtils::UiBase::TDispSingleMsg* mMsg = nullptr;
  VSplitEditer* mSegEditer = nullptr;
  NmThumbnail::WThumbnailSplit* mThumb = nullptr;
  // Becomes kCwSplitDone after the first finished split and is never set back.
  int m_iResult = -1;
};

}  // namespace NmSplitter
