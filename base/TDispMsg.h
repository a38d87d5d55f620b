// Status and error text inside pages and dialogs: one red error, one black message, and a
// growing list of coloured lines.
#pragma once

#include <QLabel>
#include <QPalette>
#include <QWidget>

class QTextEdit;

namespace UIBase {

class TDispSingleErrorWidget : public QLabel {
  Q_OBJECT

 public:
  explicit TDispSingleErrorWidget(QWidget* parent = nullptr);
  int SetErrText(const QString& text);
  int AppendErrText(const QString& text);
  int ClearText();

 private:
  void aSetColour(const QColor& colour);
  QPalette m_Palette;
};

}  // namespace UIBase

namespace NmUtils {
namespace UiBase {

class TDispSingleMsg : public QLabel {
  Q_OBJECT

 public:
  explicit TDispSingleMsg(QWidget* parent = nullptr);
  // Black.
  int SetMsg(const QString& text);
  // Red.
  int SetErrMsg(const QString& text);
  int ClearText();
  int ClearMsg() { return ClearText(); }

 private:
  void aSetColour(const QColor& colour);
  QPalette m_Palette;
};

class TDispMsgs : public QWidget {
  Q_OBJECT

 public:
  explicit TDispMsgs(QWidget* parent = nullptr);
  // kind 0 black, 1 blue, 2 red, anything else black; the text is inserted as rich text.
  int AddMsg(int kind, const QString& text);
  int AddErrMsg(const QString& text);
  int ClearMsgs();

  QLabel* Heading() const { return mLabelTitle; }
  QTextEdit* TextEdit() const { return mTextMsgs; }

 private:
  QLabel* mLabelTitle;
  QTextEdit* mTextMsgs;
};

}  // namespace UiBase
}  // namespace NmUtils
