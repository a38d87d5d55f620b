#include "outside/dict/CDictLookup.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "outside/dict/DictState.h"
#include "outside/dict/HoverWord.h"
#include "outside/dict/PopupPlace.h"
#include "outside/dict/WPopupText.h"

namespace NmDict {

namespace {
const int kTextWidth = 420;     // an article's lines wrap at this width
const int kNoScreenRoom = 1000;  // the height measured when no screen is known

}  // namespace

CDictLookup::CDictLookup() = default;

// Runs at process exit: widgets are left alone (the pop-up was dropped at uninitialisation or
// belongs to the main window).
CDictLookup::~CDictLookup() = default;

int CDictLookup::iEnablePopDict() {
  if (!m_bEnabled) {
    m_bEnabled = true;
    emit sigPopDictChanged(true);
  }
  return 0;
}

int CDictLookup::iDisablePopDict() {
  HidePopup();
  m_LastWord.clear();
  if (m_bEnabled) {
    m_bEnabled = false;
    emit sigPopDictChanged(false);
  }
  return 0;
}

bool CDictLookup::jIsPopDictEnabled() { return m_bEnabled; }

void CDictLookup::HoverReset() {
  m_LastWord.clear();
  m_LastLang.clear();
  HidePopup();
}

void CDictLookup::HoverLookup(const QString& text, int position, const char* lang) {
  if (!m_bEnabled)
    return;
  const QString word = WordAt(text, position);
  const QString langCode = lang ? QString::fromUtf8(lang) : QString();
  if (word.isEmpty() || langCode.isEmpty()) {
    m_LastWord.clear();
    HidePopup();
    return;
  }
  // the same word again: the last outcome stands, unless its pop-up has gone meanwhile
  if (word == m_LastWord && langCode == m_LastLang && (!m_bLastShown || (m_pPopup && m_pPopup->isVisible())))
    return;
  m_LastWord = word;
  m_LastLang = langCode;
  const SLookupResult r = LookupWord(CDictState::Get().Catalog(), word, langCode.toStdString());
  // articles only counted (none could be read within the bound) are still said
  m_bLastShown = !r.haveDictionary || !r.articles.empty() || r.leftOut;
  if (!r.haveDictionary)
    ShowPopup(CDictState::UnavailableText(r, langCode), word);
  else if (r.articles.empty() && !r.leftOut)
    HidePopup();
  else
    ShowPopup(ArticlesText(r.articles, r.leftOut), word);
}

QString CDictLookup::PopupTitle(const QString& word) {
  const QString dash = QString(" ") + QChar(0x2013) + " ";
  const QString what = QCoreApplication::translate("Dict", "Dictionary") + dash + "Tellimor";
  return word.isEmpty() ? what : word + dash + what;
}

void CDictLookup::ShowPopup(const QString& text, const QString& word) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  if (!m_pPopup) {
    auto* popup = new QFrame(CDictState::Get().MainWindow(), Qt::ToolTip | Qt::FramelessWindowHint);
    popup->setObjectName("dictPopup");
    popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->setAutoFillBackground(true);
    popup->setBackgroundRole(QPalette::ToolTipBase);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(6, 4, 6, 4);
    // Laid out as far as it is shown: a long article costs no more than the lines in view, is
    // cut to the room beside the word and scrolls there.
    m_pPopupText = new WPopupText(popup);
    m_pPopupText->setObjectName("dictPopupText");
    m_pPopupText->setForegroundRole(QPalette::ToolTipText);
    m_pPopupText->setMinimumSize(1, 1);
    layout->addWidget(m_pPopupText);
    m_pPopup = popup;
  }
  m_pPopupText->SetText(text, kTextWidth);
  // A window of its own: its title says what it is (a window list or a screen reader shows it).
  m_pPopup->setWindowTitle(PopupTitle(word));
  // beside the word under the pointer, on its screen, never over it
  const QPoint cursor = QCursor::pos();
  // A line of the study view's text may be up to twice the application's.
  const QRect rows = WordRowsAt(cursor, 2 * QFontMetrics(QApplication::font()).height());
  QScreen* screen = QGuiApplication::screenAt(cursor);
  const QScreen* measuredOn = screen ? screen : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  const QMargins margins = m_pPopup->layout()->contentsMargins();
  const int frame = 2 * m_pPopup->frameWidth();
  const int extraHeight = margins.top() + margins.bottom() + frame;
  // The text's size wrapped at the text width, measured no further than the screen's height; a
  // text taller than that keeps the whole width, as its lines further on are not measured.
  const int room = std::max(1, (measuredOn ? measuredOn->availableGeometry().height() : kNoScreenRoom) - extraHeight);
  const QSize measured = m_pPopupText->Measure(room + 1);
  const int textWidth = measured.height() > room ? kTextWidth : std::max(1, std::min(kTextWidth, measured.width() + 2));
  const QSize whole(textWidth + margins.left() + margins.right() + frame, measured.height() + extraHeight);
  QRect place(QPoint(cursor.x(), rows.bottom() + 5), whole);
  if (screen) {
    place = PopupPlace(whole, rows, area);
    // Cut: the scroll bar takes its room beside the text.
    if (place.height() < whole.height()) {
      const int bar = m_pPopupText->verticalScrollBar()->sizeHint().width();
      place = PopupPlace(QSize(whole.width() + bar, whole.height()), rows, area);
    }
  }
  // Decided here: a bar shown as needed may stay from an earlier size, taking the width the text
  // was measured for.
  m_pPopupText->setVerticalScrollBarPolicy(place.height() < whole.height() ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAlwaysOff);
  m_pPopup->setGeometry(place);
  m_pPopup->show();
}

void CDictLookup::HidePopup() {
  if (m_pPopup)
    m_pPopup->hide();
}

void CDictLookup::DropPopup() {
  delete m_pPopup.data();
  m_pPopupText = nullptr;
  m_LastWord.clear();
}

void CDictLookup::MainWindowChanged() {
  // made anew under the new window on the next show
  DropPopup();
}

}  // namespace NmDict
