// The graphics items of one dialogue in a study script view: its text (coloured by level or
// highlighted when played) and its bitmap subtitle image.
#pragma once

#include <QGraphicsPixmapItem>
#include <QObject>

#include "base/TGraphicsTextItem.h"

namespace NiCwIfo {
class ICwIfo;
class ICwIfoDilg;
}  // namespace NiCwIfo

namespace UiDrawCw {
namespace UiDrawScriptLrn {
namespace UiDrawDilgItemLrn {

// What every dialogue item carries; the views find the items of a dialogue through it.
class CDilgItemBase {
 public:
  CDilgItemBase(int lang, NiCwIfo::ICwIfo* cw, int dilgIndx);
  virtual ~CDilgItemBase() = default;
  int jGetLang() const { return m_nLang; }
  int jGetDilgIndx() const { return m_nDilgIndx; }

 protected:
  int m_nLang;
  int m_nDilgIndx;
  NiCwIfo::ICwIfo* m_pCw;
  NiCwIfo::ICwIfoDilg* m_pDilg;
};

class IDilgItemTimeBase {
 public:
  virtual void SetHighlight(bool on) = 0;

 protected:
  ~IDilgItemTimeBase() = default;
};

class IDilgItemDiffBase {
 public:
  virtual void RefreshLevel() = 0;

 protected:
  ~IDilgItemDiffBase() = default;
};

// A dialogue text; a target-language text feeds the dictionary look-up under the pointer.
class TTxtDilgItemBase : public UIBase::TGraphicsTextItem, public CDilgItemBase {
 public:
  TTxtDilgItemBase(int lang, NiCwIfo::ICwIfo* cw, int dilgIndx, QGraphicsItem* parent);

 protected:
  // Font, the text with one blank before it, the wrap width.
  void aSetUpText(int textWidth);
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
};

class TDilgTextItemTime : public TTxtDilgItemBase, public IDilgItemTimeBase {
  Q_OBJECT

 public:
  TDilgTextItemTime(int lang, NiCwIfo::ICwIfo* cw, int dilgIndx, int textWidth, QGraphicsItem* parent);
  void SetHighlight(bool on) override;
};

class TDilgTextItemDilg : public TTxtDilgItemBase, public IDilgItemDiffBase {
  Q_OBJECT

 public:
  TDilgTextItemDilg(int diffKind, int lang, NiCwIfo::ICwIfo* cw, int dilgIndx, int textWidth, bool showImpt,
                    bool showDiff, QGraphicsItem* parent);
  void RefreshLevel() override;

 private:
  bool uApplyLevel();

  int m_nDiffKind;
  bool m_bShowImpt;
  bool m_bShowDiff;
};

// Builds the dialogue's bitmap of one language in a colour: pixel number 0 transparent, the
// others in the colour. Null buffer: an empty image.
QImage BuildDilgBitmap(NiCwIfo::ICwIfoDilg* dilg, int lang, int dilgIndx, int maxWidth, const QColor& colour);

class TDilgPixmapItemTime : public CDilgItemBase, public QGraphicsPixmapItem, public IDilgItemTimeBase {
 public:
  TDilgPixmapItemTime(int lang, NiCwIfo::ICwIfo* cw, int dilgIndx, int maxWidth, QGraphicsItem* parent);
  void SetHighlight(bool on) override;
  int jGetImgHeight() const { return m_nImgHeight; }
  int jGetImgWidth() const { return m_nImgWidth; }

 private:
  void uBuild(const QColor& colour);
  int m_nMaxWidth;
  int m_nImgHeight = 0;
  int m_nImgWidth = 0;
};

class TDilgPixmapItemDiff : public CDilgItemBase, public QGraphicsPixmapItem, public IDilgItemDiffBase {
 public:
  TDilgPixmapItemDiff(int diffKind, int lang, NiCwIfo::ICwIfo* cw, int dilgIndx, int maxWidth,
                      QGraphicsItem* parent);
  void RefreshLevel() override;
  int jGetImgHeight() const { return m_nImgHeight; }
  int jGetImgWidth() const { return m_nImgWidth; }

 private:
  void uBuild(const QColor& colour);
  int m_nMaxWidth;
  int m_nImgHeight = 0;
  int m_nImgWidth = 0;
  int m_nDiffKind;
};

}  // namespace UiDrawDilgItemLrn
}  // namespace UiDrawScriptLrn
}  // namespace UiDrawCw
