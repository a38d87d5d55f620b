// Language and proficiency pickers: a one-line box that opens a popup grid of language names,
// and a combo box of the five proficiency levels.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QString>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "base/LangTable.h"

class QToolButton;
class QGraphicsScene;

namespace NmAppBase {
namespace NmLang {

class TLangProfcy : public QWidget {
  Q_OBJECT

 public:
  TLangProfcy(QWidget* parent, const char* profcyId);
  // The code of the current row; "" when there is none.
  const char* GetProfcyID();
  QComboBox* Combo() const { return mComboLang; }

 signals:
  // The text is valid during the emission only.
  void sigLangProfcyChanged(const char* ProfcyID);

 public slots:
  void mComboLang_currentIndexChanged(int index);

 private:
  struct SItem {
    int row;
    std::string code;
    QString name;
  };

  QComboBox* mComboLang;
  std::vector<SItem> m_Items;
  std::map<std::string, int> m_Rows;
  bool m_bUpdating;
  CLangProfcyTable m_Table;
};

// A combo box that only reports presses; its own list never opens.
class TSimpleComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TSimpleComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

 signals:
  void sigClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// One language name in the popup grid.
class TLangItem : public QGraphicsTextItem {
 public:
  enum { Type = UserType + 0x4c49 };

  // width: of the item's cell, which holds the whole name on one line.
  TLangItem(const char* code, const QString& name, bool current, int width, QGraphicsItem* parent = nullptr);
  int type() const override { return Type; }
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  const std::string& Code() const { return m_sCode; }
  bool IsCurrent() const { return m_bCurrent; }
  bool IsHovered() const { return m_bHovered; }

 protected:
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

 private:
  std::string m_sCode;
  bool m_bCurrent;
  bool m_bHovered;
  int m_nWidth;
};

// The grid of names, filled row by row; a cell is 28 scene units high and at least 90 wide,
// wider where the list's longest name needs it.
class TDrawLang : public QGraphicsView {
  Q_OBJECT

 public:
  explicit TDrawLang(QWidget* parent = nullptr);
  void Fill(int level, const char* current, int columns);
  int Level() const { return m_nLevel; }
  // The cell width of the level's list: its longest name, drawn bold, fits on one line.
  static int CellWidth(int level);

 signals:
  void sigLangIDClicked(const char* a_pLangID);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QGraphicsScene* m_pScene;
  int m_nLevel;
  CLangCodeTable m_Table;
};

// The popup: three range buttons above the grid.
class TPickLangDilg : public QFrame {
  Q_OBJECT

 public:
  TPickLangDilg(QWidget* parent, Qt::WindowFlags flags);
  void SetLang(int level, const char* code);
  int Level() const { return m_nLevel; }
  TDrawLang* DrawLang() const { return mDrawLang; }
  QToolButton* RangeButton(int level) const;

 signals:
  void sigLangIDClicked(const char* a_pLangID);

 public slots:
  void mBttnRange_clicked();
  void mDrawLang_sigLangIDClicked(const char* code);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void aLayoutForLevel(int level);

  QToolButton* mBttnSmall;
  QToolButton* mBttnMedium;
  QToolButton* mBttnLarge;
  TDrawLang* mDrawLang;
  int m_nLevel;
  std::string m_sLangID;
  CLangCodeTable m_Table;
};

class TPickLang : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString langId READ langId)

 public:
  TPickLang(QWidget* parent, const char* code);
  // The chosen code, "--" when none.
  const char* GetLangID();
  int SetLangID(const char* code);
  QString langId() const { return QString::fromStdString(m_sLangID); }
  // The list the popup opens with.
  int GetLevel() const { return m_nLevel; }
  TSimpleComboBox* Combo() const { return mComboShowLang; }
  // Null until the popup was first opened.
  TPickLangDilg* Popup() const { return mPickLangDilg; }

 signals:
  // The text is valid during the emission only.
  void sigLangIDChanged(const char* LangID);

 public slots:
  void mComboShowLang_sigClicked();
  void mPickLangDilg_sigLangIDClicked(const char* code);

 private:
  void aShowText(const QString& text);

  TSimpleComboBox* mComboShowLang;
  std::string m_sLangID;
  int m_nLevel;
  TPickLangDilg* mPickLangDilg;
  CLangCodeTable m_Table;
};

}  // namespace NmLang
}  // namespace NmAppBase
