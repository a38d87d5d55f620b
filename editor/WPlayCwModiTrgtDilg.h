// The play controller of the dialogue mode: plays and repeats spans, moves the active dialogue,
// adds a selected span as a dialogue, deletes, splits and merges, and carries the batch window.
#pragma once

#include "editor/WPlayCwModiBase.h"

class QToolButton;

namespace NmDrawAudio {
class IWDrawAudioModi;
}

namespace NmPlayCwModi {
namespace NmDilg {

class CTrgtDilgOper;
class FModiCurDilgTime;
class VBatchTimeShift;
class VBttnsTrgtDilg;

class WPlayCwModiTrgtDilg : public WPlayCwModiBase {
  Q_OBJECT

 public:
  // The audio page becomes the controller's child.
  WPlayCwModiTrgtDilg(QWidget* parent, NmDrawAudio::IWDrawAudioModi* audio);
  ~WPlayCwModiTrgtDilg() override;

  int iSeekToActvPos(const NmGlblDef::SActvPos* pos, bool play) override;
  int iSetActvPos(const NmGlblDef::SActvPos* pos) override;
  bool iKeyPressEvent(QKeyEvent* event) override;

  QWidget* BttnPanel() const { return mBttnPanel; }
  VBttnsTrgtDilg* Bttns() const { return mBttnsTrgtDilg; }
  QToolButton* BatchBttn() const { return mBttnShowBatchAdjust; }
  VBatchTimeShift* BatchWindow() const { return mBatchTimeShift; }
  FModiCurDilgTime* CurDilgTime() const { return mModiCurDilgTime; }
  const NmGlblDef::SActvPos& ActivePos() const { return m_ActivePos; }
  int RepeatCount() const { return m_nRepeatCount; }

 signals:
  void sigTimeChanged(int a_RangeFromDilgIndx, int a_RangeToDilgIndx);

 public slots:
  void mBttnGroupPlayCtrl_clicked(int id);
  void mBttnGroupSeekCtrl_clicked(int aBttn);
  void mBttnGroupCtrl_clicked(int id);
  void mBttnAddSel_clicked();
  void mBttnShowBatchAdjust_clicked();
  void mDrawAudio_sigDisplayActvPosChanged(NmGlblDef::SActvPos a_ActiveSel);
  void mDrawAudio_sigDisplayTimeChanged(NmGlblDef::SActvPos a_ActvPosTime);
  void mDrawAudio_sigDisplayPlayDilg(NmGlblDef::SActvPos a_MousePos, NmGlblDef::EnPlayDilgType a_Type);
  void mDrawAudio_sigDisplayNewDilgCanSet();
  void mPlaySound_u_sigPlayEnded();
  void mBatchTimeShift_finished();
  void mBatchTimeShift_sigRangeTimeChanged(int a_RangeFrom, int a_RangeTo);

 protected:
  int uSetCwChild() override;
  int uOpenCwChild() override;
  int uUpdatePlayStts() override;
  int uUpdateActvPosStts() override;

 private:
  // Starts a span and makes it the one the repeat replays.
  void uStartSpan(int beginMs, int endMs);
  void uStopIfPlaying();
  void uChangeActvPos(bool cwChanged, const NmGlblDef::SActvPos& pos);
  // source 0: the frame, 1: a seek, 2: the audio page.
  void uMoveToActvPos(int source, const NmGlblDef::SActvPos& pos, bool play);
  void uDilgTimeChanged(int from, int to);
  void uReReadActvTimes(int from, int to);
  bool uBatchVisible() const;
  // The play-button span of id around the page's selection; false when it plays nothing.
  bool uSelSpan(int id, int* beginMs, int* endMs);

  QWidget* mBttnPanel;
  NmGlblDef::SActvPos m_ActivePos{0, -1, -1, -1};
  CTrgtDilgOper* mTrgtDilgOper;
  VBttnsTrgtDilg* mBttnsTrgtDilg;
  QToolButton* mBttnShowBatchAdjust;
  VBatchTimeShift* mBatchTimeShift = nullptr;
  FModiCurDilgTime* mModiCurDilgTime;
  int m_nRepeatCount = 0;
  int m_nRepeatBeginMs = 0;
  int m_nRepeatEndMs = 0;
};

}  // namespace NmDilg
}  // namespace NmPlayCwModi
