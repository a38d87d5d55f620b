/*
 * Draws script lines into a QGraphicsScene as text, picture, button and arrow items, and lets the
 * user edit, split, merge and delete them in place. iSetTopDilg empties the scene and sets the
 * columns; then iUpdateDilg draws one line at a given y and reports its bottom and whether the
 * page is full. The base class keeps an SRow record for each drawn line, and resizing, moving and
 * dropping lines work on these records. The derived views supply the layout of a line and its
 * context menu. Clicks, wheel steps and changes leave as signals.
 */
#include "views/ScriptView.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>

#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "base/ImageIcon.h"
#include "base/TGraphicsTextItem.h"
#include "cwdata/PosConvert.h"

namespace UiDrawCwModi {
namespace UiScriptModi {

using UiDilgItemModi::TDilgItemArrow;
using UiDilgItemModi::TDilgItemBase;
using UiDilgItemModi::TDilgPixmapItem;
using UiDilgItemModi::TDilgTextItem;
using UiDilgItemModi::TGraphicsBttnConfirm;
using UiDilgItemModi::TGraphicsBttnDelete;

namespace {

const char kCtx[] = "DrawMtrlModi";

QString Tr(const char* text) { return QApplication::translate(kCtx, text); }

QAction* MakeAction(QObject* parent, const char* text, const char* icon) {
  QAction* a = new QAction(ImageIcon(icon), Tr(text), parent);
  return a;
}

void LogMouse(const char* func, const char* what) { NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Mdi, 1, func, what); }

struct SMerg {
  int kind = 0;
  int trgt = -1;
  int natv = -1;
};

// A side left at -1 counts as absent and is not drawn; without a dialogue interface both sides
// stay that way.
SMerg MergInfo(NiCwIfo::ICwIfoDilg* d, int i) {
  SMerg m;
  if (d) d->iGetDilgMergInfo(i, &m.kind, &m.trgt, &m.natv);
  return m;
}

// The middle of a line identifies it by time: 2000 and 5000 give 3500. Callers take it before a
// split, merge or delete, because the index may mean another line afterwards.
int MiddleMs(NiCwIfo::ICwIfoDilg* d, int i) { return (d->iGetDilgBeginMs(i) + d->iGetDilgEndMs(i)) / 2; }

// Item data key that marks an item as belonging to a drawn line.
const int kRowKey = 0x524f57;

// Takes the pointer out of the list without deleting the item; an item that is not in the list
// changes nothing.
void Forget(std::vector<QGraphicsItem*>* items, QGraphicsItem* item) {
  items->erase(std::remove(items->begin(), items->end(), item), items->end());
}

}  // namespace

// ---- base ----

WDrawScriptModiBase::WDrawScriptModiBase(QWidget* parent)
    : QGraphicsView(parent), m_pScene(new QGraphicsScene(this)) {
  setScene(m_pScene);
  setFrameShape(QFrame::WinPanel);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Both scroll bars stay off because the page scrolls by drawing other lines, while resizeEvent
  // keeps the scene as large as the view.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Each row points at the member that receives its action, so one loop can create and connect
  // them all. The key after the tab is only shown in the menu; no shortcut is registered here.
  struct {
    QAction** act;
    const char* text;
    const char* icon;
    const char* desc;
    const char* key;
  } rows[] = {
      {&m_pActCut, "Cut\tCtrl+X", "common_txt_cut.png", "Cut the selected text. ", "Hotkey: Ctrl+X"},
      {&m_pActCopy, "Copy\tCtrl+C", "common_txt_copy.png", "Copy the selected text. ", "Hotkey: Ctrl+C"},
      {&m_pActPaste, "Paste\tCtrl+V", "common_txt_paste.png", "Paste text. ", "Hotkey: Ctrl+V"},
      {&m_pActDelete, "Delete", "common_txt_delete.png", "Delete the selected text. ", "Hotkey: Delete"},
      {&m_pActSelAll, "SelectAll\tCtrl+A", "common_txt_selall.png", "Select all text. ", "Hotkey: Ctrl+A"},
  };
  for (const auto& r : rows) {
    *r.act = MakeAction(this, r.text, r.icon);
    (*r.act)->setToolTip(Tr(r.desc) + QApplication::translate("QtAppBase", r.key));
    connect(*r.act, &QAction::triggered, this, &WDrawScriptModiBase::mActTxt_triggered);
  }
  m_pEditBar = new QToolBar(this);
  m_pEditBar->addAction(m_pActCopy);
  m_pEditBar->addAction(m_pActCut);
  m_pEditBar->addAction(m_pActPaste);
  m_pEditBar->addAction(m_pActDelete);
  m_pEditBar->addAction(m_pActSelAll);
  m_pEditBar->setFixedHeight(28);
  // The bevel colours all take the window colour of their group, so edges that a style paints from
  // the palette blend into the background.
  QPalette pal = m_pEditBar->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor w = pal.color(g, QPalette::Window);
    for (QPalette::ColorRole r : {QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
      pal.setColor(g, r, w);
  }
  m_pEditBar->setPalette(pal);
  // The bar is enabled only while a text is being edited; mouseDoubleClickEvent turns it on and
  // aLeaveEdit turns it off.
  m_pEditBar->setEnabled(false);
}

// Items waiting in m_Removed have already left the scene, which therefore no longer deletes them.
// The pending timer is bound to this object and will not run after it is gone.
WDrawScriptModiBase::~WDrawScriptModiBase() {
  for (QGraphicsItem* i : m_Removed) delete i;
}

int WDrawScriptModiBase::W() const { return static_cast<int>(m_pScene->sceneRect().width()); }
int WDrawScriptModiBase::H() const { return static_cast<int>(m_pScene->sceneRect().height()); }

// The rows and m_pEditItem hold plain pointers to items that clear() deletes, so they are reset
// along with it. Items in m_Removed are outside the scene and keep waiting for their timer.
void WDrawScriptModiBase::aClearScene() {
  m_Rows.clear();
  m_pScene->clear();
  m_pEditItem = nullptr;
}

void WDrawScriptModiBase::aLeaveEdit() {
  if (m_pEditItem) m_pEditItem->aSetEditable(false);
  m_pEditItem = nullptr;
  m_pEditBar->setEnabled(false);
}

// Takes an item out of the rows and the scene at once but deletes it only when control is back in
// the event loop, because the caller may be running inside a signal of that very item, such as a
// button's click. An item may be queued only once, since every entry is deleted.
void WDrawScriptModiBase::aRemoveLater(QGraphicsItem* item) {
  for (SRow& r : m_Rows) {
    Forget(&r.items, item);
    for (SRowSide& side : r.sides) {
      Forget(&side.under, item);
      if (side.text == item) side.text = nullptr;
    }
  }
  m_pScene->removeItem(item);
  m_Removed.push_back(item);
  // Only the first queued item starts a timer; later ones share it.
  if (m_Removed.size() == 1)
    QTimer::singleShot(0, this, [this]() {
      std::vector<QGraphicsItem*> gone;
      // The swap empties m_Removed before anything is deleted, so an item queued from now on
      // counts as the first again and gets its own timer.
      gone.swap(m_Removed);
      for (QGraphicsItem* i : gone) delete i;
    });
}

int WDrawScriptModiBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pCw = cw;
  m_pEvt = cw ? cw->getIntfEvt() : nullptr;
  m_pDilg = cw ? cw->getIntfDilg() : nullptr;
  return uSetCwOper(cw);
}

int WDrawScriptModiBase::iRedrawAll() {
  aClearScene();
  return uRedrawAll();
}

int WDrawScriptModiBase::iRedrawContent() {
  aClearScene();
  return uRedrawContent();
}

int WDrawScriptModiBase::iReset() {
  aClearScene();
  return uReset();
}

// Clearing the scene also deletes the text being edited, so the edit bar has to go off before the
// new page is laid out.
int WDrawScriptModiBase::iSetTopDilg(int line) {
  aClearScene();
  m_pEditBar->setEnabled(false);
  return uCalcLayout(line);
}

int WDrawScriptModiBase::iSetActvDilg(int line) {
  aLeaveEdit();
  return uSetActvDilg(line);
}

// Returns -1 if the event cannot be read or has another kind, 1 if no further line fits below, and
// 0 otherwise. The caller must set *bottom beforehand, because a line that draws nothing leaves it
// unchanged and it is still read.
int WDrawScriptModiBase::iUpdateDilg(int line, int y, int* bottom) {
  // The row must exist before drawing starts, since aAddSide appends to the last row.
  m_Rows.push_back(SRow{line, y, 0, false, {}, {}});
  int kind = 0, index = -1;
  int answer = -1;
  if (m_pEvt && m_pEvt->iGetEvtInfo(line, &kind, &index) == 0) {
    if (kind == 1)
      answer = uDrawDilgItem(index, y, bottom);
    else if (kind == 2)
      answer = aDrawDelimiter(index, y, bottom);
  }
  SRow& row = m_Rows.back();
  row.bottom = *bottom;
  row.delimiter = kind == 2 && answer != -1;
  // Items of earlier rows already carry the key, so the untagged top-level ones are those just
  // drawn. Child items are skipped because they move and go with their parent.
  for (QGraphicsItem* i : m_pScene->items()) {
    if (i->parentItem() || i->data(kRowKey).isValid()) continue;
    i->setData(kRowKey, line);
    row.items.push_back(i);
  }
  return answer;
}

// Draws a dashed line between two paragraph numbers: index 0 gives No.1 above and No.2 below,
// while -1 gives only No.1 below. The row takes 32 pixels plus a gap of 20, so with a height of
// 500 a y of 448 still returns 0 and 449 returns 1.
int WDrawScriptModiBase::aDrawDelimiter(int index, int y, int* bottom) {
  const int w = W();
  QFont font("Times New Roman");
  font.setPixelSize(15);
  font.setWeight(75);
  QGraphicsLineItem* l = m_pScene->addLine(5, y + 16, w - 5, y + 16);
  QPen pen = l->pen();
  pen.setStyle(Qt::DashDotDotLine);
  l->setPen(pen);
  auto addText = [&](int number, int top) {
    auto* t = new UIBase::TGraphicsTextItemCorrectBoundRect;
    t->setFont(font);
    t->setDefaultTextColor(Qt::black);
    t->setTextWidth(w);
    t->setPlainText(QApplication::translate("DrawMtrl", "Paragraph No.%1").arg(number));
    t->setPos((w - t->boundingRect().width()) / 2, top);
    m_pScene->addItem(t);
  };
  if (index >= 0) addText(index + 1, y - 9);
  addText(index + 2, y + 16);
  *bottom = y + 32;
  return y + 52 > H() ? 1 : 0;
}

// The scene owns the returned item. The size connection has the text as its context and so ends
// with it; a size change that comes before aAddSide has recorded the text finds no side and does
// nothing.
TDilgTextItem* WDrawScriptModiBase::aAddText(EnLangType lang, int dilg, int width, qreal x, qreal y) {
  auto* t = new TDilgTextItem(lang, m_pCw, dilg, width);
  t->setPos(x, y);
  m_pScene->addItem(t);
  // The item's own bounds follow the document first: it connected when it got the document.
  connect(t->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, t,
          [this, t](const QSizeF&) { aTextResized(t); });
  connect(t, &TDilgTextItem::sigDilgTxtChanged, this, &WDrawScriptModiBase::mTxtItem_sigDilgTxtChanged);
  connect(t, &TDilgTextItem::sigContextMenu, this, &WDrawScriptModiBase::mTxtItem_sigContextMenu);
  return t;
}

// Stores the present text height as the base for later differences. The items in under are those
// that must shift when the text above them grows or shrinks. A null text is allowed and records
// just the bottom.
void WDrawScriptModiBase::aAddSide(TDilgTextItem* text, int bottom, std::vector<QGraphicsItem*> under) {
  if (m_Rows.empty()) return;
  const int height = text ? static_cast<int>(text->boundingRect().height()) : 0;
  m_Rows.back().sides.push_back(SRowSide{text, bottom, height, std::move(under)});
}

// Shifts what lies below an edited text by the change in its height. If a text grows from 40 to
// 58, its side's bottom goes from 100 to 118 and the items under it move down 18. The row takes
// the lowest side, so another side ending at 130 keeps the row at 130.
void WDrawScriptModiBase::aTextResized(TDilgTextItem* text) {
  for (SRow& row : m_Rows) {
    for (SRowSide& side : row.sides) {
      if (side.text != text) continue;
      const int height = static_cast<int>(text->boundingRect().height());
      const int d = height - side.height;
      // The document also reports changes that leave the height alone, such as a new width; these
      // need no new layout.
      if (d == 0) return;
      side.height = height;
      side.bottom += d;
      for (QGraphicsItem* i : side.under) i->moveBy(0, d);
      int bottom = 0;
      for (const SRowSide& s : row.sides) bottom = std::max(bottom, s.bottom);
      row.bottom = bottom;
      uRowResized(row);
      // The row is complete before the signal goes out. The receiver may move or drop rows, so row
      // and side must not be used after this and the loops end here.
      emit sigScrptRowResized(row.line);
      return;
    }
  }
}

// Repeats the page-full tests made while drawing, so both must keep the same distances. With a
// height of 500, a row ending at 490 counts as cut because 510 exceeds it, although the row itself
// is visible.
bool WDrawScriptModiBase::jRowCut(size_t k) const {
  if (k >= m_Rows.size()) return false;
  const SRow& r = m_Rows[k];
  return r.delimiter ? r.y + 52 > H() : r.bottom + 20 > H();
}

void WDrawScriptModiBase::aMoveRow(size_t k, int y) {
  if (k >= m_Rows.size()) return;
  SRow& r = m_Rows[k];
  const int d = y - r.y;
  if (d == 0) return;
  r.y = y;
  // A bottom of 0 is treated as no position and stays 0 instead of being shifted.
  if (r.bottom != 0) r.bottom += d;
  for (SRowSide& side : r.sides) side.bottom += d;
  // An arrow draws in scene coordinates from its texts: it takes its line from them again.
  std::vector<TDilgItemArrow*> arrows;
  for (QGraphicsItem* i : r.items) {
    if (auto* a = qgraphicsitem_cast<TDilgItemArrow*>(i))
      arrows.push_back(a);
    else
      i->moveBy(0, d);
  }
  // This waits until the loop is done, because an arrow may stand before its texts in the list and
  // would then read their old places.
  for (TDilgItemArrow* a : arrows) a->aUpdatePosition();
}

// Drops row k and all rows below it. The rows go first, so aRemoveLater searches only those that
// stay. Deletion is deferred, which matters when the call comes from the resize signal of a text.
void WDrawScriptModiBase::aDropRows(size_t k) {
  if (k >= m_Rows.size()) return;
  std::vector<QGraphicsItem*> gone;
  for (size_t j = k; j < m_Rows.size(); ++j) gone.insert(gone.end(), m_Rows[j].items.begin(), m_Rows[j].items.end());
  m_Rows.resize(k);
  for (QGraphicsItem* i : gone) {
    // An edited text must leave edit mode before it goes, or m_pEditItem would point at a deleted
    // item and the bar would stay enabled.
    if (i == m_pEditItem) aLeaveEdit();
    aRemoveLater(i);
  }
}

// A chooser, if set, picks the action in place of the popup, and trigger() then runs it as a click
// in the menu would. Either way the action has already fired on return; null means nothing was
// chosen.
QAction* WDrawScriptModiBase::aExecMenu(QMenu* menu, QGraphicsSceneContextMenuEvent* event) {
  if (m_Chooser) {
    QAction* a = m_Chooser(menu);
    if (a) a->trigger();
    return a;
  }
  return menu->exec(event ? event->screenPos() : QCursor::pos());
}

bool WDrawScriptModiBase::uExecContextMenu(QGraphicsTextItem*, QGraphicsSceneContextMenuEvent*, QAction**) {
  return false;
}

void WDrawScriptModiBase::mTxtItem_sigDilgTxtChanged(int a_MergDilgIdx, bool a_ConfirmChanged) {
  if (a_ConfirmChanged) uUpdateItems(a_MergDilgIdx);
  emit sigScrptDilgContentChanged(a_MergDilgIdx);
}

// The edit actions are shared by the menus and the bar, so their state is set just before a menu
// opens, according to the selection in this text.
void WDrawScriptModiBase::mTxtItem_sigContextMenu(QGraphicsTextItem* item, QGraphicsSceneContextMenuEvent* event) {
  auto* t = dynamic_cast<TDilgTextItem*>(item);
  if (!t) return;
  if (t->m_bInEditMode) {
    for (QAction* a : {m_pActCut, m_pActCopy, m_pActDelete}) a->setEnabled(t->m_bHasSelection);
  }
  QAction* chosen = nullptr;
  uExecContextMenu(item, event, &chosen);
}

// Turns an edit action into the matching key press, so the edited text handles menu, bar and
// keyboard in the same way. Cut becomes Ctrl+X, for example, and Delete goes without a modifier.
// With no editable text keyPressEvent ignores the key.
void WDrawScriptModiBase::mActTxt_triggered() {
  QObject* s = sender();
  int key = 0;
  Qt::KeyboardModifiers mod = Qt::ControlModifier;
  QString text;
  if (s == m_pActCopy) {
    key = Qt::Key_C;
  } else if (s == m_pActCut) {
    key = Qt::Key_X;
  } else if (s == m_pActPaste) {
    key = Qt::Key_V;
  } else if (s == m_pActDelete) {
    key = Qt::Key_Delete;
    mod = Qt::NoModifier;
  } else if (s == m_pActSelAll) {
    key = Qt::Key_A;
  } else {
    return;
  }
  QKeyEvent ev(QEvent::KeyPress, key, mod, text);
  keyPressEvent(&ev);
}

void WDrawScriptModiBase::mousePressEvent(QMouseEvent* event) {
  LogMouse("WDrawScriptModiBase::mousePressEvent", "+++\n");
  if (event->button() == Qt::LeftButton) {
    // View positions can serve as scene positions because the scene rect starts at 0,0 and has the
    // size of the view.
    const QList<QGraphicsItem*> under = m_pScene->items(QPointF(event->pos()));
    if (m_pEditItem) {
      bool hit = false;
      for (QGraphicsItem* i : under)
        if (i == m_pEditItem) hit = true;
      if (!hit) aLeaveEdit();
    }
    // The list runs from the topmost item down, and only the first dialogue item counts. A text in
    // edit mode sends no click signal, so placing the cursor in it does not select the line again.
    for (QGraphicsItem* i : under) {
      TDilgItemBase* b = dynamic_cast<TDilgItemBase*>(i);
      if (!b) continue;
      auto* t = dynamic_cast<TDilgTextItem*>(i);
      if (b->jIsValid() && !(t && t->m_bInEditMode)) emit sigScrptDilgItemClicked(b->m_nMergDilgIdx);
      break;
    }
  }
  QGraphicsView::mousePressEvent(event);
  LogMouse("WDrawScriptModiBase::mousePressEvent", "---\n");
}

// The first text under the mouse that is not yet edited becomes the edited one. A double click
// inside the edited text leaves the mode as it is, and one where there is no text ends it.
void WDrawScriptModiBase::mouseDoubleClickEvent(QMouseEvent* event) {
  LogMouse("WDrawScriptModiBase::mouseDoubleClickEvent", "+++\n");
  const QList<QGraphicsItem*> under = m_pScene->items(QPointF(event->pos()));
  bool anyText = false;
  TDilgTextItem* found = nullptr;
  for (QGraphicsItem* i : under) {
    auto* t = qgraphicsitem_cast<TDilgTextItem*>(i);
    if (!t) continue;
    anyText = true;
    if (!t->m_bInEditMode) {
      found = t;
      break;
    }
  }
  if (found) {
    if (m_pEditItem) m_pEditItem->aSetEditable(false);
    found->aSetEditable(true);
    found->setFocus();
    m_pEditItem = found;
    m_pEditBar->setEnabled(true);
  } else if (!anyText && m_pEditItem) {
    aLeaveEdit();
  }
  QGraphicsView::mouseDoubleClickEvent(event);
  LogMouse("WDrawScriptModiBase::mouseDoubleClickEvent", "---\n");
}

void WDrawScriptModiBase::keyPressEvent(QKeyEvent* event) {
  if (m_pEditItem && (m_pEditItem->textInteractionFlags() & Qt::TextEditable)) {
    QGraphicsView::keyPressEvent(event);
    return;
  }
  // An ignored key goes on to the parent widget, so the page can use it while no text is edited.
  event->ignore();
}

void WDrawScriptModiBase::wheelEvent(QWheelEvent* event) {
  const QPoint d = event->angleDelta();
  if (d.y() == 0 || !m_pCw || !m_pCw->iGetIsLoaded()) {
    event->ignore();
    return;
  }
  // Small deltas add up until they make a full step of 120. Three deltas of 50 give steps 0, 0 and
  // 1 and leave 30. Division truncates towards zero, so -130 gives -1 and leaves -10.
  m_nWheelRest += d.y();
  const int steps = m_nWheelRest / 120;
  m_nWheelRest %= 120;
  if (steps != 0) emit sigMouseWheeled(steps);
  event->accept();
}

void WDrawScriptModiBase::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  const QSize s = event->size();
  // Keeps one scene unit equal to one view pixel, on which W(), H() and the mouse handlers rely.
  // An empty size leaves the old rect in place.
  if (s != event->oldSize() && s.width() >= 1 && s.height() >= 1) m_pScene->setSceneRect(0, 0, s.width(), s.height());
}

// ---- dialogue and plain modes ----

WDrawScriptModiTrgtDilg::WDrawScriptModiTrgtDilg(QWidget* parent)
    : WDrawScriptModiBase(parent), m_pOper(new NmPlayCwModi::NmDilg::CTrgtDilgOper) {
  m_pActDel = MakeAction(this, "Delete", "common_del.png");
  m_pActMergePrev = MakeAction(this, "Merge with line before", "modi_dilg_mergprv.png");
  m_pActMergeNext = MakeAction(this, "Merge with line after", "modi_dilg_mergnxt.png");
  m_pActSplit = MakeAction(this, "Split", "modi_dilg_split.png");
  // Both menus hold the same four line actions, so one setEnabled call serves either. The second
  // adds the text commands for a text in edit mode.
  m_pMenuLine = new QMenu(this);
  m_pMenuLineEdit = new QMenu(this);
  for (QMenu* m : {m_pMenuLine, m_pMenuLineEdit})
    m->addActions({m_pActDel, m_pActMergePrev, m_pActMergeNext, m_pActSplit});
  m_pMenuLineEdit->addSeparator();
  m_pMenuLineEdit->addActions({m_pActCut, m_pActCopy, m_pActPaste, m_pActDelete, m_pActSelAll});
}

WDrawScriptModiTrgtDilg::~WDrawScriptModiTrgtDilg() { delete m_pOper; }

// Puts the text at the top and the picture 10 pixels below it. With y 100, a text 40 high ends at
// 140, a picture 60 high runs from 150 to 210, and the next line fits if the view is at least 230
// high.
int WDrawScriptModiTrgtDilg::uDrawDilgItem(int dilg, int y, int* bottom) {
  const int w = W();
  const SMerg m = MergInfo(m_pDilg, dilg);
  TDilgTextItem* t = nullptr;
  std::vector<QGraphicsItem*> under;
  if (w - 10 > 0 && m.trgt != -1) {
    t = aAddText(kLang_Trgt, dilg, w - 10, 5, y);
    *bottom = y + static_cast<int>(t->boundingRect().height());
    y = *bottom + 10;
  }
  if (m_pDilg->iGetDilgTrgtVobSubExist(dilg) && w - 25 > 0) {
    auto* p = new TDilgPixmapItem(kLang_Trgt, m_pCw, dilg, w - 25);
    p->setPos(20, y);
    m_pScene->addItem(p);
    auto* b = new TGraphicsBttnDelete(kLang_Trgt, dilg);
    b->setPos(p->m_nWidth + 22, y);
    m_pScene->addItem(b);
    connect(b, &TGraphicsBttnDelete::sigClicked, this, &WDrawScriptModiTrgtDilg::mBttnDelVobSub_sigClicked);
    *bottom = y + std::max(p->m_nHeight, 25);
    if (t) under = {p, b};
  }
  // Only a text can change its height later, so a picture alone needs no side record here.
  if (t) aAddSide(t, *bottom, std::move(under));
  return *bottom + 20 > H() ? 1 : 0;
}

bool WDrawScriptModiTrgtDilg::uExecContextMenu(QGraphicsTextItem* item, QGraphicsSceneContextMenuEvent* event,
                                               QAction** chosen) {
  auto* t = dynamic_cast<TDilgTextItem*>(item);
  if (!t) return true;
  const int i = t->m_nMergDilgIdx;
  m_pActDel->setEnabled(m_pOper->jCanDelDilg(i));
  m_pActSplit->setEnabled(m_pOper->jCanSplit(i));
  m_pActMergePrev->setEnabled(m_pOper->jCanMergePrev(i));
  m_pActMergeNext->setEnabled(m_pOper->jCanMergeNext(i));
  const int mid = MiddleMs(m_pDilg, i);
  QAction* a = aExecMenu(t->m_bInEditMode ? m_pMenuLineEdit : m_pMenuLine, event);
  if (a && (a == m_pActDel || a == m_pActSplit || a == m_pActMergePrev || a == m_pActMergeNext)) {
    if (a == m_pActDel)
      m_pOper->iDelDilg(i);
    else if (a == m_pActSplit)
      m_pOper->iSplit(i);
    else if (a == m_pActMergePrev)
      m_pOper->iMergePrev(i);
    else
      m_pOper->iMergeNext(i);
    // The operation may have renumbered the lines, so the new position is found from the time
    // noted before it. True tells that the choice is already dealt with, and *chosen stays
    // untouched.
    NmGlblDef::SDrawPos pos;
    pos.Kind = 0;
    pos.EvtIndx = -1;
    pos.Ms = -1;
    NmGlblDef::LocateMsInEvents(mid, m_pCw, &pos, -1);
    emit sigScrptDilgCountChanged(pos);
    return true;
  }
  *chosen = a;
  return false;
}

void WDrawScriptModiTrgtDilg::mBttnDelVobSub_sigClicked(EnLangType, int a_MergDilgIdx) {
  m_pCw->getIntfModi()->iRmvDilgTrgtVobSub(a_MergDilgIdx);
  // items() returns a copy of the list, so taking items out of the scene does not disturb the
  // loop.
  for (QGraphicsItem* i : m_pScene->items()) {
    if (auto* p = qgraphicsitem_cast<TDilgPixmapItem*>(i)) {
      if (p->m_nMergDilgIdx == a_MergDilgIdx) aRemoveLater(i);
    } else if (auto* b = qgraphicsitem_cast<TGraphicsBttnDelete*>(i)) {
      if (b->m_nMergDilgIdx == a_MergDilgIdx) aRemoveLater(i);
    }
  }
  emit sigScrptDilgContentChanged(a_MergDilgIdx);
}

// ---- paragraph mode ----

WDrawScriptModiPrgp::WDrawScriptModiPrgp(QWidget* parent) : WDrawScriptModiBase(parent) {
  m_pMenuEdit = new QMenu(this);
  m_pMenuEdit->addActions({m_pActCut, m_pActCopy, m_pActPaste, m_pActDelete, m_pActSelAll});
}

WDrawScriptModiPrgp::~WDrawScriptModiPrgp() = default;

// Splits the width into two equal columns around a centre gap; the line number plays no part.
int WDrawScriptModiPrgp::uCalcLayout(int) {
  const int w = W();
  m_nLeftEnd = (w - m_nGap) / 2;
  m_nSideWidth = m_nLeftEnd - m_nMargin;
  m_nRightStart = (w + m_nGap) / 2;
  return 0;
}

// The target language stands in the left column and the native one in the right, each against the
// gap. An empty text gets no item, and without column width nothing is drawn and y comes back as
// the bottom.
int WDrawScriptModiPrgp::aDrawSide(EnLangType lang, int dilg, int y) {
  int sideBottom = y;
  if (m_nSideWidth <= 0) return sideBottom;
  const char* txt = lang == kLang_Trgt ? m_pDilg->iGetDilgTrgtTxt(dilg) : m_pDilg->iGetDilgNatvTxt(dilg);
  TDilgTextItem* t = nullptr;
  std::vector<QGraphicsItem*> under;
  if (txt && *txt) {
    t = aAddText(lang, dilg, m_nSideWidth, 0, y);
    // The width of the text is known only once the item exists, so it is created at x 0 and then
    // placed, with the target text ending at the left column's edge.
    t->setPos(lang == kLang_Trgt ? m_nLeftEnd - t->boundingRect().width() : m_nRightStart, y);
    sideBottom = y + static_cast<int>(t->boundingRect().height());
    y = sideBottom + 10;
  }
  const bool pic = lang == kLang_Trgt ? m_pDilg->iGetDilgTrgtVobSubExist(dilg) : m_pDilg->iGetDilgNatvVobSubExist(dilg);
  if (pic) {
    auto* p = new TDilgPixmapItem(lang, m_pCw, dilg, m_nSideWidth);
    p->setPos(lang == kLang_Trgt ? m_nLeftEnd - p->m_nWidth : m_nRightStart, y);
    m_pScene->addItem(p);
    sideBottom = y + std::max(p->m_nHeight, 25);
    if (t) under = {p};
  }
  // The side is recorded even without a text, because its bottom must still count when the other
  // side's text shrinks.
  aAddSide(t, sideBottom, std::move(under));
  return sideBottom;
}

int WDrawScriptModiPrgp::uDrawDilgItem(int dilg, int y, int* bottom) {
  const SMerg m = MergInfo(m_pDilg, dilg);
  int tb = 0, nb = 0;
  if (m.trgt != -1) tb = aDrawSide(kLang_Trgt, dilg, y);
  if (m.natv != -1) nb = aDrawSide(kLang_Natv, dilg, y);
  // An absent side holds 0 and loses to the drawn one. If both are absent, *bottom keeps the
  // caller's value.
  if (m.trgt != -1 || m.natv != -1) *bottom = std::max(tb, nb);
  return *bottom + 20 > H() ? 1 : 0;
}

bool WDrawScriptModiPrgp::uExecContextMenu(QGraphicsTextItem* item, QGraphicsSceneContextMenuEvent* event,
                                           QAction** chosen) {
  auto* t = dynamic_cast<TDilgTextItem*>(item);
  if (!t || !t->m_bInEditMode) return true;
  *chosen = aExecMenu(m_pMenuEdit, event);
  return false;
}

// ---- translation mode ----

WDrawScriptModiTran::WDrawScriptModiTran(QWidget* parent)
    : WDrawScriptModiBase(parent), m_pOper(new NmPlayCwModi::NmTran::CTranDilgOper) {
  // Any change repaints the whole view, including the arrows that run between the columns.
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  m_pActDel = MakeAction(this, "Delete", "common_del.png");
  m_pActMergePrev = MakeAction(this, "Merge with line before", "modi_dilg_mergprv.png");
  m_pActMergeNext = MakeAction(this, "Merge with line after", "modi_dilg_mergnxt.png");
  m_pActSplit = MakeAction(this, "Split", "modi_dilg_split.png");
  m_pMenuLine = new QMenu(this);
  m_pMenuLineEdit = new QMenu(this);
  m_pMenuEdit = new QMenu(this);
  for (QMenu* m : {m_pMenuLine, m_pMenuLineEdit})
    m->addActions({m_pActDel, m_pActMergePrev, m_pActMergeNext, m_pActSplit});
  m_pMenuLineEdit->addSeparator();
  for (QMenu* m : {m_pMenuLineEdit, m_pMenuEdit})
    m->addActions({m_pActCut, m_pActCopy, m_pActPaste, m_pActDelete, m_pActSelAll});
}

WDrawScriptModiTran::~WDrawScriptModiTran() { delete m_pOper; }

// With a width of 800 the left column ends at 360, the right one starts at 440 and both are 345
// wide, which leaves 15 pixels at either edge.
int WDrawScriptModiTran::uCalcLayout(int) {
  const int w = W();
  m_nLeftEnd = (w - 80) / 2;
  m_nSideWidth = m_nLeftEnd - 15;
  m_nRightStart = (w + 80) / 2;
  return 0;
}

// Here the native text stands left and the target text right. The item is created even when the
// text is empty, so there is a place to type. Without column width *text stays as the caller set
// it.
int WDrawScriptModiTran::aDrawSide(EnLangType lang, int dilg, int y, TDilgTextItem** text) {
  int sideBottom = y;
  if (m_nSideWidth <= 0) return sideBottom;
  const bool trgt = lang == kLang_Trgt;
  TDilgTextItem* t = aAddText(lang, dilg, m_nSideWidth, 0, y);
  t->setPos(trgt ? m_nRightStart : m_nLeftEnd - t->boundingRect().width(), y);
  *text = t;
  sideBottom = y + static_cast<int>(t->boundingRect().height());
  y = sideBottom + 10;
  const bool pic = trgt ? m_pDilg->iGetDilgTrgtVobSubExist(dilg) : m_pDilg->iGetDilgNatvVobSubExist(dilg);
  if (pic) {
    auto* p = new TDilgPixmapItem(lang, m_pCw, dilg, m_nSideWidth - 20);
    // Pictures sit 20 pixels in from the inner column edge with the button on their outer side.
    // With the left column ending at 360, a native picture 100 wide starts at 240 and its button
    // at 216.
    const int px = trgt ? m_nRightStart + 20 : m_nLeftEnd - p->m_nWidth - 20;
    p->setPos(px, y);
    m_pScene->addItem(p);
    auto* b = new TGraphicsBttnDelete(lang, dilg);
    b->setPos(trgt ? px + p->m_nWidth : px - 24, y);
    m_pScene->addItem(b);
    connect(b, &TGraphicsBttnDelete::sigClicked, this, &WDrawScriptModiTran::mBttnDelVobSub_sigClicked);
    sideBottom = y + std::max(p->m_nHeight, 25);
    aAddSide(t, sideBottom, {p, b});
    return sideBottom;
  }
  aAddSide(t, sideBottom);
  return sideBottom;
}

int WDrawScriptModiTran::uDrawDilgItem(int dilg, int y, int* bottom) {
  const SMerg m = MergInfo(m_pDilg, dilg);
  int tb = 0, nb = 0;
  TDilgTextItem* tt = nullptr;
  TDilgTextItem* nt = nullptr;
  if (m.trgt != -1) tb = aDrawSide(kLang_Trgt, dilg, y, &tt);
  if (m.natv != -1) nb = aDrawSide(kLang_Natv, dilg, y, &nt);
  if (m.trgt != -1 || m.natv != -1) *bottom = std::max(tb, nb);
  // An arrow needs both texts, since it takes its line from them. The low z value keeps it behind
  // them, and the scan in iUpdateDilg then adds arrow and button to the row.
  if (tt && nt) {
    auto* a = new TDilgItemArrow(nt, tt);
    a->setZValue(-1000);
    a->aUpdatePosition();
    m_pScene->addItem(a);
    if (m.kind == 3) {
      auto* c = new TGraphicsBttnConfirm(dilg);
      const QRectF tr = tt->sceneBoundingRect();
      const QRectF nr = nt->sceneBoundingRect();
      // Centres the button between the facing edges of the texts: edges at 360 and 440 give 400,
      // less 12 for half the button. uRowResized uses the same formula, and the two must stay
      // alike.
      c->setPos((tr.x() + nr.right()) / 2 - 12, (tr.center().y() + nr.center().y()) / 2 - 12);
      m_pScene->addItem(c);
      connect(c, &TGraphicsBttnConfirm::sigClicked, this, &WDrawScriptModiTran::mBttnConfTran_sigClicked);
    }
  }
  return *bottom + 20 > H() ? 1 : 0;
}

bool WDrawScriptModiTran::uExecContextMenu(QGraphicsTextItem* item, QGraphicsSceneContextMenuEvent* event,
                                           QAction** chosen) {
  auto* t = dynamic_cast<TDilgTextItem*>(item);
  if (!t) return true;
  const int i = t->m_nMergDilgIdx;
  // Only a native text offers the line operations; a target text has a menu just in edit mode,
  // with the text commands.
  if (t->m_Lang == kLang_Natv) {
    m_pActDel->setEnabled(m_pOper->jCanDelDilg(i));
    m_pActSplit->setEnabled(m_pOper->jCanSplit(i));
    m_pActMergePrev->setEnabled(m_pOper->jCanMergePrev(i));
    m_pActMergeNext->setEnabled(m_pOper->jCanMergeNext(i));
    const int mid = MiddleMs(m_pDilg, i);
    QAction* a = aExecMenu(t->m_bInEditMode ? m_pMenuLineEdit : m_pMenuLine, event);
    if (a && (a == m_pActDel || a == m_pActSplit || a == m_pActMergePrev || a == m_pActMergeNext)) {
      int result = 0;
      if (a == m_pActDel)
        m_pOper->iDelDilg(i, &result);
      else if (a == m_pActSplit)
        m_pOper->iSplit(i, &result);
      else if (a == m_pActMergePrev)
        m_pOper->iMergePrev(i, &result);
      else
        m_pOper->iMergeNext(i, &result);
      // Only results 1 and 2 are announced as a change in the number of lines; with another result
      // the page gets no signal.
      if (result == 1 || result == 2) {
        NmGlblDef::SDrawPos pos;
        pos.Kind = 0;
        pos.EvtIndx = -1;
        pos.Ms = -1;
        NmGlblDef::LocateMsInEvents(mid, m_pCw, &pos, -1);
        emit sigScrptDilgCountChanged(pos);
      }
      return true;
    }
    *chosen = a;
    return false;
  }
  if (t->m_Lang == kLang_Trgt) {
    if (!t->m_bInEditMode) return true;
    *chosen = aExecMenu(m_pMenuEdit, event);
    return false;
  }
  return false;
}

void WDrawScriptModiTran::mBttnDelVobSub_sigClicked(EnLangType a_LangType, int a_MergDilgIdx) {
  if (a_LangType == kLang_Trgt)
    m_pCw->getIntfModi()->iRmvDilgTrgtVobSub(a_MergDilgIdx);
  else
    m_pCw->getIntfModi()->iRmvDilgNatvVobSub(a_MergDilgIdx);
  // The language is compared as well as the index, so the picture and button of the other side
  // stay.
  for (QGraphicsItem* i : m_pScene->items()) {
    if (auto* p = qgraphicsitem_cast<TDilgPixmapItem*>(i)) {
      if (p->m_nMergDilgIdx == a_MergDilgIdx && p->m_Lang == a_LangType) aRemoveLater(i);
    } else if (auto* b = qgraphicsitem_cast<TGraphicsBttnDelete*>(i)) {
      if (b->m_nMergDilgIdx == a_MergDilgIdx && b->m_Lang == a_LangType) aRemoveLater(i);
    }
  }
  emit sigScrptDilgContentChanged(a_MergDilgIdx);
}

void WDrawScriptModiTran::mBttnConfTran_sigClicked(int a_MergDilgIdx) {
  m_pCw->getIntfModi()->iConfTranDilg(a_MergDilgIdx, true);
  // This removes the button whose signal is being handled, which works only because aRemoveLater
  // delays the deletion.
  uUpdateItems(a_MergDilgIdx);
  emit sigScrptDilgContentChanged(a_MergDilgIdx);
}

// Restyles the arrow of the line and removes its confirm button without asking for the present
// state, so it is to be called only after that state has changed.
int WDrawScriptModiTran::uUpdateItems(int dilg) {
  for (QGraphicsItem* i : m_pScene->items()) {
    if (auto* a = qgraphicsitem_cast<TDilgItemArrow*>(i)) {
      if (a->jGetDilgIdx() == dilg) a->aUpdateStyle();
    } else if (auto* c = qgraphicsitem_cast<TGraphicsBttnConfirm*>(i)) {
      if (c->m_nMergDilgIdx == dilg) aRemoveLater(i);
    }
  }
  return 0;
}

// The base has already shifted the items under the text, so only the arrow and confirm button,
// which depend on both texts, need new places. A row with just one text has neither.
void WDrawScriptModiTran::uRowResized(const SRow& row) {
  TDilgTextItem* tt = nullptr;
  TDilgTextItem* nt = nullptr;
  for (const SRowSide& side : row.sides) {
    if (side.text && side.text->m_Lang == kLang_Trgt) tt = side.text;
    if (side.text && side.text->m_Lang == kLang_Natv) nt = side.text;
  }
  if (!tt || !nt) return;
  const QRectF tr = tt->sceneBoundingRect();
  const QRectF nr = nt->sceneBoundingRect();
  for (QGraphicsItem* i : row.items) {
    if (auto* a = qgraphicsitem_cast<TDilgItemArrow*>(i))
      a->aUpdatePosition();
    else if (auto* c = qgraphicsitem_cast<TGraphicsBttnConfirm*>(i))
      c->setPos((tr.x() + nr.right()) / 2 - 12, (tr.center().y() + nr.center().y()) / 2 - 12);
  }
}

// A right press goes straight to the view, without selecting a line or ending edit mode; other
// buttons are dropped.
void WDrawScriptModiTran::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    WDrawScriptModiBase::mousePressEvent(event);
  else if (event->button() == Qt::RightButton)
    QGraphicsView::mousePressEvent(event);
}

}  // namespace UiScriptModi
}  // namespace UiDrawCwModi
