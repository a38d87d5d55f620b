/*
 * Shows a small wizard of introductory pages, one at a time, in a single title label and a single
 * text label. The current index is the only state that paging changes: the Previous and Next
 * handlers move it within its limits and call ShowTip, which refreshes the labels and the enabled
 * state of the controls from it. The option to stop showing the window opens up on the last page
 * and is read from outside through IsNeverShowChecked.
 */
#include "shell/FIntroTips.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/LinkOpener.h"

namespace UIMain {

namespace {

// Has to equal the context written in the QT_TRANSLATE_NOOP entries below, or the lookups in
// ShowTip find no translation and show the English source.
const char* const kContext = "FIntroTips";

// Both members point to untranslated source literals; ShowTip translates them each time it shows a
// page.
struct STip {
  const char* title;
  const char* text;
};

// The order is the page order, and ShowTip indexes this table directly. Its limits there, 1 to 4
// with 0 as the fallback, match these five entries, so adding or removing a page means changing
// them too, along with m_iCount.
const STip kTips[] = {
    {QT_TRANSLATE_NOOP("FIntroTips", "Welcome to Tellimor"),
     QT_TRANSLATE_NOOP("FIntroTips",
                       "Thanks for trying Tellimor, a brand new and unique tool to improve your foreign language "
                       "skills using movies, especially your <b>listening and speaking skills</b>. <br><br>Before "
                       "starting, you may want to spend some time getting acquainted with Tellimor. Since Tellimor "
                       "can greatly improve your study efficiency, it is worth it.<br><br>With its two key features "
                       "(assigning difficulty levels and creating MP3 files), this software can maximize the "
                       "efficiency of your learning process. <br>Tellimor is not just a piece of software, it is a "
                       "brand new and unique method. <br><br><b>Would you rather not see this window at start-up? "
                       "Please read each page of this wizard. On its last page you will find that option. </b>")},
    {QT_TRANSLATE_NOOP("FIntroTips", "Create Courseware"),
     QT_TRANSLATE_NOOP("FIntroTips",
                       "To start studying, you first need to create the learning courseware. <br>But do not "
                       "feel frustrated: Tellimor makes creating courseware a piece of cake and full of fun. "
                       "<br><br>Since you may study one movie for dozens of hours, the time you spend on making "
                       "courseware is very rewarding.<br>")},
    {QT_TRANSLATE_NOOP("FIntroTips", "Difficulty Level"),
     QT_TRANSLATE_NOOP("FIntroTips",
                       "To improve your listening skills, we recommend that you use a portable MP3 player. You may "
                       "listen to each courseware several times. The more you listen, the more sentences you "
                       "understand. But with an MP3 player you cannot skip the sentences you already understand. "
                       "<b>A lot of time is wasted on sentences you have already picked up. </b><br><br>Tellimor "
                       "can solve this problem for you. <br>With Tellimor you can give each sentence a difficulty "
                       "level, and then choose to study the sentences of a specific difficulty level. <b>Time is "
                       "saved, and learning efficiency increases. </b>")},
    {QT_TRANSLATE_NOOP("FIntroTips", "Create Mp3 File"),
     QT_TRANSLATE_NOOP("FIntroTips",
                       "If you are busy and only have small pieces of time to study a language, Tellimor can help "
                       "you. <br><br>Tellimor can create MP3 files. Copy them onto your portable MP3 player and "
                       "listen to them while you're lying on the beach, going for a run, trying to get to sleep at "
                       "night, on the bus, in the car or waiting in line at the supermarket... <br>Together with "
                       "the difficulty levels, Tellimor gives you a brand new and unique method to improve your "
                       "language learning efficiency. ")},
    {QT_TRANSLATE_NOOP("FIntroTips", "Using Hotkey"),
     QT_TRANSLATE_NOOP("FIntroTips",
                       "To increase efficiency, we highly recommend that you use hotkeys. Remember them, and use "
                       "them while you study. <br><br>The hotkeys of Tellimor are well chosen: they follow the "
                       "layout of the keyboard, so keep it in mind and they are very easy to remember. <br>To see "
                       "the hotkey of a button, rest the mouse on the button for a while: its tooltip tells you "
                       "its hotkey.")},
};

// Looks its caption up in the "QtAppBase" context, not in this dialog's own. NoFocus keeps the
// button from taking the keyboard focus by Tab or by click.
QPushButton* NewButton(const char* text, QWidget* parent) {
  auto* button = new QPushButton(QCoreApplication::translate("QtAppBase", text), parent);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

FIntroTips::FIntroTips(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setMinimumSize(600, 360);
  // The program's name is appended after the translation, so translators see only the words before
  // it, including the trailing space that separates the two.
  setWindowTitle(QCoreApplication::translate(kContext, "How to Use ") + "Tellimor");

  // Each widget gets this dialog as its parent, which deletes it; the class needs no clean-up for
  // them.
  m_pTitle = new QLabel(this);
  QFont titleFont = m_pTitle->font();
  titleFont.setPointSize(12);
  m_pTitle->setFont(titleFont);
  m_pTitle->setAlignment(Qt::AlignHCenter);
  m_pTitle->setWordWrap(true);

  m_pText = new QLabel(this);
  QFont textFont = m_pText->font();
  textFont.setPointSize(10);
  textFont.setFamily("Times New Roman");
  m_pText->setFont(textFont);
  m_pText->setWordWrap(true);
  m_pText->setMargin(10);
  // The page texts carry tags such as <b> and <br>, so the format is set outright instead of
  // leaving the label to detect it.
  m_pText->setTextFormat(Qt::RichText);

  m_pNeverShow = new QCheckBox(this);
  m_pNeverShow->setFocusPolicy(Qt::NoFocus);
  m_pNeverShow->setGeometry(10, 210, 72, 17);
  m_pNeverShow->setText(QCoreApplication::translate(kContext, "Never show this window at start-up."));
  m_pNeverShow->setChecked(false);

  m_pQuickHelp = NewButton("Quick Help", this);
  mBttnPrevTips = NewButton("<<", this);
  mBttnNextTips = NewButton(">>", this);
  m_pCancel = NewButton("Cancel", this);

  auto* main = new QVBoxLayout(this);
  main->addSpacing(10);
  main->addWidget(m_pTitle);
  main->addSpacing(10);
  main->addWidget(m_pText);
  // The stretch takes up the spare height, which keeps the checkbox and the button row at the
  // bottom whatever the length of the page text.
  main->addStretch(1);
  auto* checkRow = new QHBoxLayout;
  checkRow->addSpacing(20);
  checkRow->addWidget(m_pNeverShow);
  main->addLayout(checkRow);
  main->addSpacing(5);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  main->addWidget(line);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_pQuickHelp);
  buttons->addStretch(1);
  buttons->addWidget(mBttnPrevTips);
  buttons->addStretch(1);
  buttons->addWidget(mBttnNextTips);
  buttons->addStretch(1);
  buttons->addWidget(m_pCancel);
  main->addLayout(buttons);

  m_pNeverShow->setEnabled(false);
  // Fills the first page. It touches both labels, both paging buttons and the checkbox, so it has
  // to come after all of them are created.
  ShowTip();

  connect(m_pText, &QLabel::linkActivated, this, &FIntroTips::WWWLink_clicked);
  connect(mBttnPrevTips, &QPushButton::clicked, this, &FIntroTips::mBttnPrevTips_clicked);
  connect(mBttnNextTips, &QPushButton::clicked, this, &FIntroTips::mBttnNextTips_clicked);
  connect(m_pQuickHelp, &QPushButton::clicked, this, &FIntroTips::mBttnQuickHelp_clicked);
  // Cancel only closes the dialog: a tick made in the checkbox is not taken back.
  connect(m_pCancel, &QPushButton::clicked, this, &FIntroTips::close);
}

// Nothing in this class stores the choice; whoever shows the dialog has to ask for it while the
// object still exists.
bool FIntroTips::IsNeverShowChecked() const { return m_pNeverShow->isChecked(); }

// Brings every control into line with m_iCurIndex, so any change of the index has to be followed
// by this call. With m_iCount at 5, index 3 enables both paging buttons and locks the checkbox,
// while index 4 disables Next and unlocks the checkbox.
void FIntroTips::ShowTip() {
  const int last = m_iCount - 1;
  mBttnPrevTips->setEnabled(m_iCurIndex > 0);
  mBttnNextTips->setEnabled(m_iCurIndex < last);
  // Paging back from the last page disables the checkbox again but leaves its tick as it was.
  m_pNeverShow->setEnabled(m_iCurIndex == last);
  // Keeps the table access within bounds: 1 to 4 select their own page, and any other index, such
  // as 5 or -1, falls back to the welcome page.
  const int page = (m_iCurIndex >= 1 && m_iCurIndex <= 4) ? m_iCurIndex : 0;
  m_pTitle->setText(QCoreApplication::translate(kContext, kTips[page].title));
  m_pText->setText(QCoreApplication::translate(kContext, kTips[page].text));
}

void FIntroTips::mBttnPrevTips_clicked() {
  // The limit is checked here as well as through the disabled button, so the index cannot drop
  // below 0 by this handler however it is called.
  if (m_iCurIndex > 0) --m_iCurIndex;
  ShowTip();
}

void FIntroTips::mBttnNextTips_clicked() {
  // Stops at m_iCount - 1, the same last index at which ShowTip disables Next.
  if (m_iCurIndex < m_iCount - 1) ++m_iCurIndex;
  ShowTip();
}

void FIntroTips::mBttnQuickHelp_clicked() { NmAppShell::ShowHelpPage(this, NmAppShell::kHelpQuickStart); }

// Receives the address of a link activated in the page text, since the label is not set to open
// links itself.
void FIntroTips::WWWLink_clicked(QString aURL) { NmAppShell::OpenLink(aURL); }

}  // namespace UIMain
