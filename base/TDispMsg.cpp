/*
 * Shows status and error messages, either one at a time in a coloured label or as a growing list
 * in a read-only text box. The labels keep a palette of their own, recolour it and set it again
 * before each change of text. The list colours each message through HTML instead.
 */
#include "base/TDispMsg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

void SetWindowTextColour(QPalette& palette, const QColor& colour) {
  const QBrush brush(colour, Qt::SolidPattern);
  // All three colour groups are set, so the text keeps its colour when the window is inactive or
  // the label disabled.
  palette.setBrush(QPalette::Active, QPalette::WindowText, brush);
  palette.setBrush(QPalette::Inactive, QPalette::WindowText, brush);
  palette.setBrush(QPalette::Disabled, QPalette::WindowText, brush);
}

}  // namespace

namespace UIBase {

// m_Palette starts as a copy of the label's palette, so recolouring changes the text colour and
// keeps the other roles as they were.
TDispSingleErrorWidget::TDispSingleErrorWidget(QWidget* parent) : QLabel(parent), m_Palette(palette()) {}

void TDispSingleErrorWidget::aSetColour(const QColor& colour) {
  SetWindowTextColour(m_Palette, colour);
  setPalette(m_Palette);
}

int TDispSingleErrorWidget::SetErrText(const QString& text) {
  aSetColour(Qt::red);
  setText(text);
  return 0;
}

int TDispSingleErrorWidget::AppendErrText(const QString& text) {
  aSetColour(Qt::red);
  // Joins the texts with nothing between them; the whole label turns red, including what was there
  // before.
  setText(this->text() + text);
  return 0;
}

int TDispSingleErrorWidget::ClearText() {
  aSetColour(Qt::black);
  setText(QString());
  return 0;
}

}  // namespace UIBase

namespace NmUtils {
namespace UiBase {

TDispSingleMsg::TDispSingleMsg(QWidget* parent) : QLabel(parent), m_Palette(palette()) {}

void TDispSingleMsg::aSetColour(const QColor& colour) {
  SetWindowTextColour(m_Palette, colour);
  setPalette(m_Palette);
}

int TDispSingleMsg::SetMsg(const QString& text) {
  aSetColour(Qt::black);
  setText(text);
  return 0;
}

int TDispSingleMsg::SetErrMsg(const QString& text) {
  aSetColour(Qt::red);
  setText(text);
  return 0;
}

int TDispSingleMsg::ClearText() {
  aSetColour(Qt::black);
  setText(QString());
  return 0;
}

TDispMsgs::TDispMsgs(QWidget* parent)
    : QWidget(parent),
      mLabelTitle(new QLabel(QCoreApplication::translate("AppBase", "Messages:"), this)),
      mTextMsgs(new QTextEdit(this)) {
  mTextMsgs->setReadOnly(true);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(mLabelTitle);
  QHBoxLayout* row = new QHBoxLayout;
  row->setContentsMargins(2, 2, 2, 2);
  row->addSpacing(15);
  row->addWidget(mTextMsgs);
  row->addSpacing(15);
  // Hands the row, created without a parent, over to the outer layout, which then owns it.
  layout->addLayout(row);
}

int TDispMsgs::AddMsg(int kind, const QString& text) {
  QTextCursor cursor = mTextMsgs->textCursor();
  // Kind 1 is blue, 2 is red and any other value black.
  const char* open = kind == 1 ? "<font color=\"Blue\">" : kind == 2 ? "<font color=\"Red\">" : "<font color=\"Black\">";
  // The text is read as HTML, so markup in it takes effect and its plain line breaks show as
  // spaces.
  mTextMsgs->textCursor().insertHtml(QString::fromLatin1(open) + text + QStringLiteral("</font><br>"));
  // Leaves the cursor at the end of the document, where the next message is inserted unless the
  // cursor is moved in between.
  cursor.movePosition(QTextCursor::End);
  mTextMsgs->setTextCursor(cursor);
  return 0;
}

int TDispMsgs::AddErrMsg(const QString& text) { return AddMsg(2, text); }

int TDispMsgs::ClearMsgs() {
  mTextMsgs->clear();
  return 0;
}

}  // namespace UiBase
}  // namespace NmUtils
