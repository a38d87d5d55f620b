// The graphics items of the editor's script views: editable dialogue texts, bitmap subtitles,
// the round delete and confirm buttons and the arrow between a native and a target text.
#pragma once

#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsTextItem>
#include <QObject>
#include <QPolygonF>
#include <QString>

#include "AppCwIfo.h"

namespace UiDrawCwModi {
namespace UiScriptModi {

enum EnLangType { kLang_None = 0, kLang_Trgt = 1, kLang_Natv = 2 };

namespace UiDilgItemModi {

enum {
  kItemText = QGraphicsItem::UserType + 3,
  kItemPixmap = QGraphicsItem::UserType + 4,
  kItemBttnDelete = QGraphicsItem::UserType + 5,
  kItemBttnConfirm = QGraphicsItem::UserType + 6,
  kItemArrow = QGraphicsItem::UserType + 10
};

// Second base of the text and bitmap items; plain data.
class TDilgItemBase {
 public:
  TDilgItemBase(EnLangType lang, NiCwIfo::ICwIfo* cw, int dilg);

  EnLangType m_Lang;
  int m_nMergDilgIdx;
  NiCwIfo::ICwIfo* m_pCw;
  NiCwIfo::ICwIfoDilg* m_pDilg;
  NiCwIfo::ICwIfoTrgt* m_pTrgt;
  NiCwIfo::ICwIfoNatv* m_pNatv;

  bool jIsTranConfirmed() const;
  bool jIsValid() const;
};

class TDilgTextItem : public QGraphicsTextItem, public TDilgItemBase {
  Q_OBJECT

 public:
  enum { Type = kItemText };
  TDilgTextItem(EnLangType lang, NiCwIfo::ICwIfo* cw, int dilg, int textWidth, QGraphicsItem* parent = nullptr);

  void aLoadText();
  void aSetEditable(bool on);
  int type() const override { return Type; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // The text last written to the courseware, whole.
  QString jCommitted() const { return jIsElided() ? m_Committed + m_Loaded.midRef(m_nRestFrom) : m_Committed; }
  // True when only the start of the text is shown; the rest stays behind it, unchanged.
  bool jIsElided() const { return m_nRestFrom >= 0; }
  // The bounds include a line below the shown start that marks the hidden rest.
  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  bool contains(const QPointF& point) const override;
  bool m_bInEditMode = false;
  bool m_bHasSelection = false;

 signals:
  void sigDilgTxtChanged(int a_MergDilgIdx, bool a_ConfirmChanged);
  void sigContextMenu(QGraphicsTextItem* item, QGraphicsSceneContextMenuEvent* event);

 public slots:
  void doc_contentsChanged();

 protected:
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  qreal aMarkHeight() const;

  // The shown part of the committed text.
  QString m_Committed;
  // The text as loaded, and where its rest behind the shown start begins (-1: all is shown).
  QString m_Loaded;
  int m_nRestFrom = -1;
};

class TDilgPixmapItem : public TDilgItemBase, public QGraphicsPixmapItem {
 public:
  enum { Type = kItemPixmap };
  TDilgPixmapItem(EnLangType lang, NiCwIfo::ICwIfo* cw, int dilg, int maxWidth, QGraphicsItem* parent = nullptr);

  void aLoadPixmap();
  int type() const override { return Type; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  int m_nMaxWidth;
  int m_nHeight = 0;
  int m_nWidth = 0;
};

class TGraphicsBttnBase : public QObject, public QGraphicsPixmapItem {
  Q_OBJECT

 public:
  TGraphicsBttnBase(int dilg, QGraphicsItem* parentItem, QObject* parent);
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  int m_nMergDilgIdx;
};

class TGraphicsBttnDelete : public TGraphicsBttnBase {
  Q_OBJECT

 public:
  enum { Type = kItemBttnDelete };
  TGraphicsBttnDelete(EnLangType lang, int dilg, QGraphicsItem* parentItem = nullptr, QObject* parent = nullptr);
  int type() const override { return Type; }

  EnLangType m_Lang;

 signals:
  void sigClicked(UiDrawCwModi::UiScriptModi::EnLangType a_LangType, int a_MergDilgIdx);

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
};

class TGraphicsBttnConfirm : public TGraphicsBttnBase {
  Q_OBJECT

 public:
  enum { Type = kItemBttnConfirm };
  TGraphicsBttnConfirm(int dilg, QGraphicsItem* parentItem = nullptr, QObject* parent = nullptr);
  int type() const override { return Type; }

 signals:
  void sigClicked(int a_MergDilgIdx);

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
};

class TDilgItemArrow : public QGraphicsLineItem {
 public:
  enum { Type = kItemArrow };
  // start = the native text, end = the target text; neither is owned.
  TDilgItemArrow(TDilgTextItem* start, TDilgTextItem* end, QGraphicsItem* parent = nullptr,
                 QGraphicsScene* scene = nullptr);

  int type() const override { return Type; }
  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  void aUpdatePosition();
  void aUpdateStyle();
  int jGetDilgIdx() const;
  TDilgTextItem* jStart() const { return m_pStart; }
  TDilgTextItem* jEnd() const { return m_pEnd; }
  // True when the last paint drew the arrow.
  bool jDrawn() const { return m_bDrawn; }

 private:
  TDilgTextItem* m_pStart;
  TDilgTextItem* m_pEnd;
  QColor m_Color;
  QPolygonF m_Head1;
  QPolygonF m_Head2;
  bool m_bDrawn = false;
};

}  // namespace UiDilgItemModi
}  // namespace UiScriptModi
}  // namespace UiDrawCwModi

Q_DECLARE_METATYPE(UiDrawCwModi::UiScriptModi::EnLangType)
