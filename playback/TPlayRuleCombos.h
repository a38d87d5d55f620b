// Rule choice combos: a repeat count, a pause and a tempo, each a combo box in a bare widget. The
// signal carries the new index and fires only for a choice made by the learner.
#pragma once

#include <QWidget>

#include "CwSettingTypes.h"

class QComboBox;

namespace NmLrnBase {
namespace NmRule {

class TPlayRepeatTimes : public QWidget {
  Q_OBJECT

 public:
  explicit TPlayRepeatTimes(QWidget* parent = nullptr);
  int SetRepeatTimes(int times);
  int GetRepeatTimes() const;
  QComboBox* Combo() const { return mCombo; }

 signals:
  void sigChanged(int index);

 private:
  QComboBox* mCombo;
};

class TPlayPause : public QWidget {
  Q_OBJECT

 public:
  explicit TPlayPause(QWidget* parent = nullptr);
  int SetPause(int type, int value);
  // Writes nothing while no entry is selected.
  SPlayPause* GetPause(SPlayPause* out) const;
  QComboBox* Combo() const { return mCombo; }

 signals:
  void sigChanged(int index);

 private:
  QComboBox* mCombo;
};

class TPlayTempo : public QWidget {
  Q_OBJECT

 public:
  explicit TPlayTempo(QWidget* parent = nullptr);
  int SetTempo(int percent);
  int GetTempo() const;
  QComboBox* Combo() const { return mCombo; }

 signals:
  void sigChanged(int index);

 private:
  QComboBox* mCombo;
};

}  // namespace NmRule
}  // namespace NmLrnBase
