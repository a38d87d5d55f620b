// The listen frame's choice of the listening-rule kind: "Simple", "Difficulty" and "Complex".
#pragma once

#include <QWidget>

class QComboBox;

namespace NmLrnMode {

class TPlayDilgRuleSelector : public QWidget {
  Q_OBJECT

 public:
  explicit TPlayDilgRuleSelector(QWidget* parent = nullptr);

  // The current item's rule kind; 0 when no item is current.
  int jGetRuleType() const;
  // Selects the first item of that kind without emitting sigRuleTypeChanged; an unlisted kind
  // keeps the selection. 0.
  int iSetRuleType(int ruleType);

  QComboBox* jGetCombo() const { return mComboRule; }

 signals:
  void sigRuleTypeChanged();

 public slots:
  void mComboRule_currentIndexChanged(int index);

 private:
  QComboBox* mComboRule;
};

}  // namespace NmLrnMode
