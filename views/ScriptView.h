// The editor's script views: a graphics view that draws one timeline line at a time on the
// page's request, owns the text editing around its items, and the three mode variants.
#pragma once

#include <QGraphicsView>
#include <functional>
#include <vector>

#include "AppCwIfo.h"
#include "base/GlblDefMeta.h"
#include "views/CTranDilgOper.h"
#include "views/CTrgtDilgOper.h"
#include "views/ScriptItems.h"

class QAction;
class QMenu;
class QToolBar;
class QGraphicsSceneContextMenuEvent;

namespace UiDrawCwModi {
namespace UiScriptModi {

class IDrawScriptModi {
 public:
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iRedrawAll() = 0;
  virtual int iRedrawContent() = 0;
  virtual int iReset() = 0;
  virtual int iSetTopDilg(int line) = 0;
  // 1 when the line did not fit, 0 when it did, -1 for an entry that is neither kind.
  virtual int iUpdateDilg(int line, int y, int* bottom) = 0;
  virtual int iUpdateLayout() = 0;
  virtual int iSetActvDilg(int line) = 0;

 protected:
  ~IDrawScriptModi() = default;
};

class WDrawScriptModiBase : public QGraphicsView, public IDrawScriptModi {
  Q_OBJECT

 public:
  explicit WDrawScriptModiBase(QWidget* parent = nullptr);
  ~WDrawScriptModiBase() override;

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iRedrawAll() override;
  int iRedrawContent() override;
  int iReset() override;
  int iSetTopDilg(int line) override;
  int iUpdateDilg(int line, int y, int* bottom) override;
  int iUpdateLayout() override { return uUpdateLayout(); }
  int iSetActvDilg(int line) override;

  // One side of a drawn line: its text item (none for a side without text), the side's bottom,
  // the text's height as drawn, and the items drawn under the text, which follow its height.
  struct SRowSide {
    UiDilgItemModi::TDilgTextItem* text;
    int bottom;
    int height;
    std::vector<QGraphicsItem*> under;
  };
  // A line of the last layout: its top, the bottom its drawing reported (0 when it drew
  // nothing), whether it is a paragraph delimiter, its items and its sides.
  struct SRow {
    int line;
    int y;
    int bottom;
    bool delimiter;
    std::vector<QGraphicsItem*> items;
    std::vector<SRowSide> sides;
  };
  const std::vector<SRow>& jRows() const { return m_Rows; }
  // True when the drawn line k ends too low to fit, as iUpdateDilg answered for it.
  bool jRowCut(size_t k) const;
  // Moves the drawn line k so that its top is at y; its items move with it.
  void aMoveRow(size_t k, int y);
  // Takes the drawn lines from k on out of the scene.
  void aDropRows(size_t k);

  QToolBar* jEditToolBar() const { return m_pEditBar; }
  UiDilgItemModi::TDilgTextItem* jEditItem() const { return m_pEditItem; }
  int jWheelRest() const { return m_nWheelRest; }
  QAction* jActCut() const { return m_pActCut; }
  QAction* jActCopy() const { return m_pActCopy; }
  QAction* jActPaste() const { return m_pActPaste; }
  QAction* jActDelete() const { return m_pActDelete; }
  QAction* jActSelectAll() const { return m_pActSelAll; }
  // The choice a context menu showed; tests set it in place of a real menu.
  void SetMenuChooser(std::function<QAction*(QMenu*)> chooser) { m_Chooser = std::move(chooser); }

 signals:
  void sigScrptDilgCountChanged(NmGlblDef::SDrawPos a_DrawPos);
  void sigScrptDilgContentChanged(int a_MergDilgIdx);
  void sigScrptDilgItemClicked(int a_MergDilgIdx);
  void sigMouseWheeled(int a_Steps);
  // A text of the drawn line a_Line changed its height; the items under it have followed.
  void sigScrptRowResized(int a_Line);

 public slots:
  void mTxtItem_sigDilgTxtChanged(int a_MergDilgIdx, bool a_ConfirmChanged);
  void mTxtItem_sigContextMenu(QGraphicsTextItem* item, QGraphicsSceneContextMenuEvent* event);
  void mActTxt_triggered();

 protected:
  virtual int uSetCwOper(NiCwIfo::ICwIfo* cw) = 0;
  virtual int uRedrawAll() { return 0; }
  virtual int uRedrawContent() { return 0; }
  virtual int uReset() { return 0; }
  virtual int uCalcLayout(int) { return 0; }
  virtual int uUpdateLayout() { return 0; }
  virtual int uSetActvDilg(int) { return 0; }
  virtual int uDrawDilgItem(int dilg, int y, int* bottom) = 0;
  virtual bool uExecContextMenu(QGraphicsTextItem*, QGraphicsSceneContextMenuEvent*, QAction** chosen);
  virtual int uUpdateItems(int) { return 0; }
  // The items of a line that depend on the height of both sides, after a text changed it.
  virtual void uRowResized(const SRow&) {}

  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // Clears the scene and forgets the item in edit mode.
  void aClearScene();
  void aLeaveEdit();
  // A text item added to the scene and connected to the two text slots.
  UiDilgItemModi::TDilgTextItem* aAddText(EnLangType lang, int dilg, int width, qreal x, qreal y);
  // A paragraph delimiter line (iUpdateDilg of a timeline entry of kind 2).
  int aDrawDelimiter(int index, int y, int* bottom);
  // Notes a side of the line being drawn: its text (or none), its bottom and the items under
  // the text.
  void aAddSide(UiDilgItemModi::TDilgTextItem* text, int bottom, std::vector<QGraphicsItem*> under = {});
  // Follows the new height of a drawn text: the items under it, the line's bottom.
  void aTextResized(UiDilgItemModi::TDilgTextItem* text);
  // Shows the menu at the event's screen position (or asks the chooser); the action chosen.
  QAction* aExecMenu(QMenu* menu, QGraphicsSceneContextMenuEvent* event);
  // Takes the items out of the scene and deletes them once control is back in the event loop.
  void aRemoveLater(QGraphicsItem* item);
  int W() const;
  int H() const;

  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NiCwIfo::ICwIfoEvt* m_pEvt = nullptr;
  NiCwIfo::ICwIfoDilg* m_pDilg = nullptr;
  int m_nWheelRest = 0;
  QGraphicsScene* m_pScene;
  QAction* m_pActCut;
  QAction* m_pActCopy;
  QAction* m_pActPaste;
  QAction* m_pActDelete;
  QAction* m_pActSelAll;
  QToolBar* m_pEditBar;
  UiDilgItemModi::TDilgTextItem* m_pEditItem = nullptr;
  std::function<QAction*(QMenu*)> m_Chooser;
  std::vector<QGraphicsItem*> m_Removed;
  std::vector<SRow> m_Rows;
};

// Dialogue and plain modes: the target text with its bitmap subtitle under it.
class WDrawScriptModiTrgtDilg : public WDrawScriptModiBase {
  Q_OBJECT

 public:
  explicit WDrawScriptModiTrgtDilg(QWidget* parent = nullptr);
  ~WDrawScriptModiTrgtDilg() override;

  QAction* jActDelLine() const { return m_pActDel; }
  QAction* jActMergePrev() const { return m_pActMergePrev; }
  QAction* jActMergeNext() const { return m_pActMergeNext; }
  QAction* jActSplit() const { return m_pActSplit; }
  QMenu* jLineMenu() const { return m_pMenuLine; }
  QMenu* jLineEditMenu() const { return m_pMenuLineEdit; }

 public slots:
  void mBttnDelVobSub_sigClicked(UiDrawCwModi::UiScriptModi::EnLangType a_LangType, int a_MergDilgIdx);

 protected:
  int uSetCwOper(NiCwIfo::ICwIfo* cw) override { return m_pOper->iSetCw(cw); }
  int uDrawDilgItem(int dilg, int y, int* bottom) override;
  bool uExecContextMenu(QGraphicsTextItem* item, QGraphicsSceneContextMenuEvent* event, QAction** chosen) override;

 private:
  NmPlayCwModi::NmDilg::CTrgtDilgOper* m_pOper;
  QAction* m_pActDel;
  QAction* m_pActMergePrev;
  QAction* m_pActMergeNext;
  QAction* m_pActSplit;
  QMenu* m_pMenuLine;
  QMenu* m_pMenuLineEdit;
};

// Paragraph mode: target and native side by side.
class WDrawScriptModiPrgp : public WDrawScriptModiBase {
  Q_OBJECT

 public:
  explicit WDrawScriptModiPrgp(QWidget* parent = nullptr);
  ~WDrawScriptModiPrgp() override;

  int jLeftEnd() const { return m_nLeftEnd; }
  int jSideWidth() const { return m_nSideWidth; }
  int jRightStart() const { return m_nRightStart; }
  QMenu* jEditMenu() const { return m_pMenuEdit; }

 protected:
  int uSetCwOper(NiCwIfo::ICwIfo*) override { return 0; }
  int uCalcLayout(int line) override;
  int uDrawDilgItem(int dilg, int y, int* bottom) override;
  bool uExecContextMenu(QGraphicsTextItem* item, QGraphicsSceneContextMenuEvent* event, QAction** chosen) override;

 private:
  int aDrawSide(EnLangType lang, int dilg, int y);

  const int m_nMargin = 15;
  const int m_nGap = 40;
  int m_nLeftEnd = 0;
  int m_nSideWidth = 0;
  int m_nRightStart = 0;
  QMenu* m_pMenuEdit;
};

// Translation mode: native text left, target right, an arrow between them.
class WDrawScriptModiTran : public WDrawScriptModiBase {
  Q_OBJECT

 public:
  explicit WDrawScriptModiTran(QWidget* parent = nullptr);
  ~WDrawScriptModiTran() override;

  int jLeftEnd() const { return m_nLeftEnd; }
  int jSideWidth() const { return m_nSideWidth; }
  int jRightStart() const { return m_nRightStart; }
  QAction* jActDelLine() const { return m_pActDel; }
  QAction* jActMergePrev() const { return m_pActMergePrev; }
  QAction* jActMergeNext() const { return m_pActMergeNext; }
  QAction* jActSplit() const { return m_pActSplit; }

 public slots:
  void mBttnDelVobSub_sigClicked(UiDrawCwModi::UiScriptModi::EnLangType a_LangType, int a_MergDilgIdx);
  void mBttnConfTran_sigClicked(int a_MergDilgIdx);

 protected:
  int uSetCwOper(NiCwIfo::ICwIfo* cw) override { return m_pOper->iSetCw(cw); }
  int uCalcLayout(int line) override;
  int uDrawDilgItem(int dilg, int y, int* bottom) override;
  bool uExecContextMenu(QGraphicsTextItem* item, QGraphicsSceneContextMenuEvent* event, QAction** chosen) override;
  int uUpdateItems(int dilg) override;
  void uRowResized(const SRow& row) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int aDrawSide(EnLangType lang, int dilg, int y, UiDilgItemModi::TDilgTextItem** text);

  NmPlayCwModi::NmTran::CTranDilgOper* m_pOper;
  int m_nLeftEnd = 0;
  int m_nSideWidth = 0;
  int m_nRightStart = 0;
  QAction* m_pActDel;
  QAction* m_pActMergePrev;
  QAction* m_pActMergeNext;
  QAction* m_pActSplit;
  QMenu* m_pMenuLine;
  QMenu* m_pMenuLineEdit;
  QMenu* m_pMenuEdit;
};

}  // namespace UiScriptModi
}  // namespace UiDrawCwModi
