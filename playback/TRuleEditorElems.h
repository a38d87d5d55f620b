// The cells of the rule editor's table: three value elements that show one value of a repeat item
// as a clickable text and offer fixed choices in a menu, and a row's button element.
#pragma once

#include <QPoint>
#include <QString>
#include <QVector>
#include <QWidget>

#include "CwSettingTypes.h"

class QAction;
class QMenu;
class QToolButton;

namespace UIBase {
class TClickableLabel;
}

namespace NmLrnBase {
namespace NmRuleEdit {

// Where a menu of that width opens below an element of that size, in the element's coordinates.
QPoint ElemMenuPos(const QSize& elem, int menuWidth);

class TEditorElemRepeatTimes : public QWidget {
  Q_OBJECT

 public:
  explicit TEditorElemRepeatTimes(QWidget* parent = nullptr);
  ~TEditorElemRepeatTimes() override;
  void SetValue(int times);
  int GetValue() const { return m_nValue; }
  QMenu* Menu() const { return mMenu; }
  QString Text() const;

 signals:
  void sigValChanged();

 public slots:
  void mLabelValue_clicked();

 private:
  struct SChoice {
    int value;
    QAction* action;
  };
  UIBase::TClickableLabel* mLabelValue;
  QMenu* mMenu;
  QVector<SChoice> m_Choices;
  int m_nValue = 1;
};

class TEditorElemPause : public QWidget {
  Q_OBJECT

 public:
  explicit TEditorElemPause(QWidget* parent = nullptr);
  ~TEditorElemPause() override;
  void SetPause(int type, int value);
  SPlayPause GetPause() const { return m_Pause; }
  QMenu* Menu() const { return mMenu; }
  QString Text() const;
  static QString GetPauseText(int type, int value);

 signals:
  void sigValChanged();

 public slots:
  void mLabelValue_clicked();

 private:
  struct SChoice {
    SPlayPause value;
    QAction* action;
  };
  UIBase::TClickableLabel* mLabelValue;
  QMenu* mMenu;
  QVector<SChoice> m_Choices;
  SPlayPause m_Pause;
};

class TEditorElemTempo : public QWidget {
  Q_OBJECT

 public:
  explicit TEditorElemTempo(QWidget* parent = nullptr);
  ~TEditorElemTempo() override;
  void SetValue(int percent);
  int GetValue() const { return m_nValue; }
  QMenu* Menu() const { return mMenu; }
  QString Text() const;
  static QString GetTempoText(int percent);

 signals:
  void sigValChanged();

 public slots:
  void mLabelValue_clicked();

 private:
  struct SChoice {
    int value;
    QAction* action;
  };
  UIBase::TClickableLabel* mLabelValue;
  QMenu* mMenu;
  QVector<SChoice> m_Choices;
  int m_nValue = 100;
};

class TEditorElemBttn : public QWidget {
  Q_OBJECT

 public:
  enum EnBttn { kUp = 0, kDown = 1, kAdd = 2, kDel = 3 };
  Q_ENUM(EnBttn)

  // itemRow: true for an item row (up, down, delete), false for the add row (add alone).
  explicit TEditorElemBttn(bool itemRow, QWidget* parent = nullptr);
  void SetRow(int row) { m_nRow = row; }
  int GetRow() const { return m_nRow; }
  QToolButton* Bttn(EnBttn which) const { return mBttns[which]; }

 signals:
  void sigBttnClicked(NmLrnBase::NmRuleEdit::TEditorElemBttn::EnBttn a_Bttn, int row);

 public slots:
  void mBttns_clicked();

 private:
  QToolButton* mBttns[4];
  int m_nRow = -1;
};

}  // namespace NmRuleEdit
}  // namespace NmLrnBase
