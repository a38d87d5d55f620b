// Rule labels: a caption and a combo box side by side, for one value of a play rule (repeat count,
// pause, tempo) or a learning range (a relation and a level number). Setters select without
// signalling; the change signal fires only for a choice made by the learner.
#pragma once

#include <QWidget>

#include "CwSettingTypes.h"

class QComboBox;
class QLabel;

namespace NmLrnBase {
namespace NmRule {

class TLabelRepeatTimes : public QWidget {
  Q_OBJECT

 public:
  explicit TLabelRepeatTimes(QWidget* parent = nullptr);
  int SetRepeatTimes(int times);
  int GetRepeatTimes() const;
  QComboBox* Combo() const { return mComboRepeatTimes; }

 signals:
  void sigChanged();

 private slots:
  void mComboRepeatTimes_currentIndexChanged(int index);

 private:
  QComboBox* mComboRepeatTimes;
};

class TLabelComboPause : public QWidget {
  Q_OBJECT

 public:
  explicit TLabelComboPause(QWidget* parent = nullptr);
  int SetPause(int type, int value);
  int GetPause(SPlayPause* out) const;
  QComboBox* Combo() const { return mComboPause; }

 signals:
  void sigChanged();

 private slots:
  void mComboPause_currentIndexChanged(int index);

 private:
  QComboBox* mComboPause;
};

class TLabelComboTempo : public QWidget {
  Q_OBJECT

 public:
  explicit TLabelComboTempo(QWidget* parent = nullptr);
  int SetTempo(int percent);
  int GetTempo() const;
  QComboBox* Combo() const { return mComboTempo; }

 signals:
  void sigChanged();

 private slots:
  void mComboTempo_currentIndexChanged(int index);

 private:
  QComboBox* mComboTempo;
};

// The comparison relation: ">=", ">", "=", "<=", "<" (EnCmpRltn 0 to 4).
class TCmprNote : public QWidget {
  Q_OBJECT

 public:
  explicit TCmprNote(QWidget* parent = nullptr);
  int SetCmprRltn(int relation);
  // The selected relation; 0 unless 1 to 4 is selected.
  int GetCmprRltn() const;
  QComboBox* Combo() const { return mComboCmprRltn; }

 signals:
  void sigCmprNoteChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private slots:
  void mComboCmprRltn_currentIndexChanged(int index);

 private:
  QComboBox* mComboCmprRltn;
};

// A relation and a level number 0 to levelCount - 1.
class VCmprRange : public QWidget {
  Q_OBJECT

 public:
  VCmprRange(int levelCount, bool showCaption, QWidget* parent = nullptr);
  int SetCmprRange(int relation, int number);
  // number is -1 when the number combo has no current entry.
  int GetCmprRange(int* relation, int* number) const;
  TCmprNote* Relation() const { return mCmprNote; }
  QComboBox* NumberCombo() const { return mCmprNumber; }
  QLabel* Caption() const { return mCaption; }

 signals:
  void sigCmprRangeChanged();

 private slots:
  void mCmprNumber_currentIndexChanged(int index);

 private:
  TCmprNote* mCmprNote;
  QComboBox* mCmprNumber;
  QLabel* mCaption;
};

}  // namespace NmRule
}  // namespace NmLrnBase
