// The look-up pop-up's text: plain text wrapped at a set width and laid out in pieces as far as it
// is shown, the rest while the program is idle; a long text costs no more than the lines in view.
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QTextLayout;

namespace NmDict {

class WPopupText : public QAbstractScrollArea {
  Q_OBJECT
  // for the program's tests, which reach the library only through its table
  Q_PROPERTY(QString text READ Text)
  Q_PROPERTY(bool laidOutWhole READ LaidOutWhole)
  Q_PROPERTY(int laidOutChars READ LaidOutChars)
  Q_PROPERTY(int laidOutHeight READ LaidOutHeight)
 public:
  explicit WPopupText(QWidget* parent = nullptr);
  ~WPopupText() override;

  // The text, from its start, wrapped at width.
  void SetText(const QString& text, int width);
  QString Text() const { return m_Text; }

  // Lays the text out until height or its end: the widest line laid out and the height laid out.
  QSize Measure(int height);
  bool LaidOutWhole() const { return m_Next < 0; }
  // Characters laid out so far.
  int LaidOutChars() const { return m_Next < 0 ? m_Text.size() : m_Next; }
  // The height of the text laid out so far.
  int LaidOutHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // A part of one paragraph with the lines of it that stand in the text.
  struct SPiece {
    std::unique_ptr<QTextLayout> layout;
    int lines = 0;
    qreal top = 0;
  };

  void LayOutTo(qreal height);
  void LayOutPiece();
  void LayOutWhileIdle();
  void UpdateRange();

  QString m_Text;
  int m_Width = 1;
  int m_Next = -1;  // the first character not laid out, -1 at the end
  qreal m_Height = 0;
  qreal m_Widest = 0;
  std::vector<SPiece> m_Pieces;
  QTimer m_Idle;
};

}  // namespace NmDict
