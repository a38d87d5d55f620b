// The main window's status bar: the status indicator first, then the widgets the program and its
// libraries add, kept in the order they were added.
#pragma once

#include <QLabel>
#include <QList>
#include <QStatusBar>

namespace UIMain {

// The text field at the left of the status bar.
class IStatusIndicator {
 public:
  virtual void SetText(const QString& text) = 0;
  virtual void ClearText() = 0;
};

}  // namespace UIMain

Q_DECLARE_INTERFACE(UIMain::IStatusIndicator, "IStatusIndicator")

namespace UIMain {

// Its text does not widen the window: one longer than the room is shown cut in the middle, and
// whole in the tooltip.
class TStatusIndicator : public QLabel, public IStatusIndicator {
  Q_OBJECT
  Q_INTERFACES(UIMain::IStatusIndicator)

 public:
  explicit TStatusIndicator(QWidget* parent = nullptr) : QLabel(parent) {}
  void SetText(const QString& text) override;
  void ClearText() override;
  QSize minimumSizeHint() const override;
  // The text as shown at the label's width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void uTip();
};

class VStatusBar : public QStatusBar {
 public:
  explicit VStatusBar(QWidget* parent = nullptr);
  ~VStatusBar() override = default;

  void aAddWidget(QWidget* widget, bool permanent);
  void aRemoveWidget(QWidget* widget);
  IStatusIndicator* GetStatusIndicator();

  int NormalPosition() const { return m_iNormalPos; }
  int PermanentPosition() const { return m_iPermanentPos; }

 private:
  struct SAdded {
    QWidget* widget;
    bool permanent;
  };
  TStatusIndicator* m_pIndicator;
  QList<SAdded> m_Added;
  int m_iNormalPos = 1;
  int m_iPermanentPos = 1;
};

}  // namespace UIMain
