// The controller of the translation mode: no sound; seeks between lines and runs the line
// operations and confirmations of the native side.
#pragma once

#include "editor/WPlayCwModiBaseSmpl.h"

namespace NmPlayCwModi {
namespace NmTran {

class CTranDilgOper;
class VBttnsTran;

class WPlayCwModiTran : public WPlayCwModiBaseSmpl {
  Q_OBJECT

 public:
  explicit WPlayCwModiTran(QWidget* parent);
  ~WPlayCwModiTran() override;

  int iSeekToActvPos(const NmGlblDef::SActvPos* pos, bool play) override;
  int iSetActvPos(const NmGlblDef::SActvPos* pos) override;
  bool iKeyPressEvent(QKeyEvent* event) override;

  QWidget* BttnPanel() const { return mBttnPanel; }
  VBttnsTran* Bttns() const { return mBttnsTran; }
  const NmGlblDef::SActvPos& ActivePos() const { return m_ActivePos; }

 public slots:
  void mBttnGroupSeekCtrl_clicked(int button);
  void mBttnGroupCtrl_clicked(int button);

 protected:
  int uSetCwChild() override;
  int uUpdatePlayStts() override;
  int uUpdateActvPosStts() override;

 private:
  QWidget* mBttnPanel;
  NmGlblDef::SActvPos m_ActivePos{0, -1, -1, -1};
  CTranDilgOper* mTranDilgOper;
  VBttnsTran* mBttnsTran;
};

}  // namespace NmTran
}  // namespace NmPlayCwModi
