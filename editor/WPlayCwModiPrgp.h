// The play controller of the paragraph mode: seeks between delimiters and plays around them,
// adds and deletes delimiters, runs automatic paragraphing and drives the paragraph list.
#pragma once

#include "editor/WPlayCwModiBase.h"

namespace NmDrawAudio {
class IWDrawAudioModi;
}

namespace NmPlayCwModi {
namespace NmChpt {

class FModiPrgpInfo;
class VBttnsModiPrgp;

class WPlayCwModiPrgp : public WPlayCwModiBase {
  Q_OBJECT

 public:
  // The audio page becomes the controller's child.
  WPlayCwModiPrgp(QWidget* parent, NmDrawAudio::IWDrawAudioModi* audio);
  ~WPlayCwModiPrgp() override;

  int iSeekToActvPos(const NmGlblDef::SActvPos* pos, bool play) override;
  int iSetActvPos(const NmGlblDef::SActvPos* pos) override;
  bool iKeyPressEvent(QKeyEvent* event) override;

  QWidget* BttnPanel() const { return mBttnPanel; }
  VBttnsModiPrgp* Bttns() const { return mPrgpBttns; }
  FModiPrgpInfo* PrgpInfo() const { return mModiPrgpInfo; }
  const NmGlblDef::SActvPos& ActivePos() const { return m_ActivePos; }

 signals:
  void sigDlmtTimeChanged(NmGlblDef::SActvPos a_ActvPos);

 public slots:
  void mPrgpBttns_sigBttnClicked(int aBttn);
  void mBttnGroupPlayCtrl_clicked(int id);
  void mBttnGroupSeekCtrl_clicked(int aBttn);
  void mBttnAutoPrgp_clicked();
  void mBttnAddSel_clicked();
  void mBttnDelSel_clicked();
  void mAudioDisplay_sigDisplayActvPosChanged(NmGlblDef::SActvPos a_PrgpSelPos);
  void mAudioDisplay_sigDisplayTimeChanged(NmGlblDef::SActvPos a_DlmtPos);
  void mModiPrgpInfo_sigPrgpPosChanged(NmGlblDef::SActvPos a_PrgpPos);
  void mModiPrgpInfo_sigPrgpInfoChanged();
  void mModiPrgpInfo_sigPrgpDlmtTimeChanged(int a_PrgpDlmtIndx);

 protected:
  int uSetCwChild() override;
  int uOpenCwChild() override;
  int uCloseCwChild() override;
  int uUpdatePlayStts() override;
  int uUpdateActvPosStts() override;

 private:
  // how 0: the frame, 1: a seek, 2: the audio page, 3: the list.
  int uImpSeekTo(int how, const NmGlblDef::SActvPos* pos, bool playAround);
  // The position at ms after an edit: shown everywhere and told to the frame.
  void uTakeChangedPos(int ms);
  void uStopUnlessStopped();

  QWidget* mBttnPanel;
  NiCwIfo::ICwIfoPrgp* m_pICwIfoPrgp = nullptr;
  NmGlblDef::SActvPos m_ActivePos{0, 0, -1, -1};
  VBttnsModiPrgp* mPrgpBttns;
  FModiPrgpInfo* mModiPrgpInfo;
};

}  // namespace NmChpt
}  // namespace NmPlayCwModi
