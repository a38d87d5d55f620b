// What the editor's mode frames call on a script page, and what the page reports back.
#pragma once

#include <QWidget>

#include "AppCwIfo.h"
#include "base/GlblDefMeta.h"

class QKeyEvent;

namespace UiDrawCwModi {

class IDrawCwModiBase : public QWidget {
  Q_OBJECT

 public:
  explicit IDrawCwModiBase(QWidget* parent = nullptr) : QWidget(parent) {}
  ~IDrawCwModiBase() override {}

  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iUpdateDraw() = 0;
  virtual int iClearDraw() = 0;
  virtual int iOpenCw() = 0;
  virtual int iCloseCw() = 0;
  virtual int iSetDrawPos(const NmGlblDef::SDrawPos& pos) = 0;
  virtual int iUpdateDilgCount() = 0;
  // True when the key was taken.
  virtual bool iKeyPressEvent(QKeyEvent* event) = 0;

 signals:
  // Lines were added or removed; the position to make active afterwards.
  void sigDilgCountChanged(NmGlblDef::SDrawPos a_DrawPos);
  // The text, bitmap or confirmation of a dialogue changed.
  void sigDilgContentChanged(int a_MergDilgIdx);
  void sigDrawDilgItemClicked(int a_MergDilgIdx, bool a_bForcePlay = false);
};

}  // namespace UiDrawCwModi
