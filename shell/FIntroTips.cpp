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

const char* const kContext = "FIntroTips";

struct STip {
  const char* title;
  const char* text;
};

const STip kTips[] = {
    {QT_TRANSLATE_NOOP("FIntroTips", "Welcome to Tellimor"),
     QT_TRANSLATE_NOOP("FIntroTips",
                       "Thanks for trying Tellimor, a brand new and unique tool to improve your foreign language "
                       "skills using movies, especially for <b>listening and speaking skills</b>. <br><br>Before "
                       "starting, you may spend some time to get acquaint with Tellimor. Considering Tellimor can "
                       "improve your study efficiency greatly, it is worthy.<br><br>Based on its two key features "
                       "(assigning difficulty level and creating MP3 file), This software can maximize the "
                       "efficiency of your learning process. <br>Tellimor is not just one software, it is a brand "
                       "new and unique method. <br><br><b>Wanna never show this window when start up? Please read "
                       "each page of this wizard. At the end of this wizard, you will get the option. </b>")},
    {QT_TRANSLATE_NOOP("FIntroTips", "Create Courseware"),
     QT_TRANSLATE_NOOP("FIntroTips",
                       "To start the studying, you need create the learning courseware at first. <br>But, do not "
                       "feel frustrated, Tellimor can make courseware creating a piece of cake and full of fun. "
                       "<br><br>Thinking about you may study one movie for dozens of hours, your time spent on "
                       "courseware making is very rewarding.<br>")},
    {QT_TRANSLATE_NOOP("FIntroTips", "Difficuty Level"),
     QT_TRANSLATE_NOOP("FIntroTips",
                       "To improve your listening skill, you are recommented to use portable mp3 player. For each "
                       "courseware, you may listen several times. The more you listen, the more sentences you can "
                       "understand. But, using the mp3 player you can not skip those you already comprehend. <b>A "
                       "lot of time will be wasted on sentences you already picked up. </b><br><br>Tellimor can "
                       "solve this problem for you. <br>Using Tellimor you can assign each sentence a difficulty "
                       "level, through which you can choose to study sentences with specific difficulty level. "
                       "<b>Time will be saved, learning efficiency will be increased. </b>")},
    {QT_TRANSLATE_NOOP("FIntroTips", "Create Mp3 File"),
     QT_TRANSLATE_NOOP("FIntroTips",
                       "If you are busy, only have small piece of time to study language. <br>Tellimor can help "
                       "you. <br><br>Tellimor can create Mp3 file. Copy them into your portable Mp3 player and "
                       "listen to them whilst you're lying on the beach, going for a run, trying to get to sleep at "
                       "night, on the bus, in the car or waiting in line in the supermarket... <br>Considering of "
                       "the difficulty level, Tellimor provides you a brand new and unique method to improve your "
                       "language learning efficiency. ")},
    {QT_TRANSLATE_NOOP("FIntroTips", "Using Hotkey"),
     QT_TRANSLATE_NOOP("FIntroTips",
                       "To increase efficiency, we highly recommend you to use hotkeys. Remember them, and use them "
                       "during study process. <br><br>Hotkeys in Tellimor are well selected. To remember them, you "
                       "should take consideration of the keyboard layout. They are very easy to remember. <br>You "
                       "can get the hotkey of one button by putting mouse on the button for a while, the tooltips "
                       "shown will tell you its hotkey.")},
};

QPushButton* NewButton(const char* text, QWidget* parent) {
  auto* button = new QPushButton(QCoreApplication::translate("QtAppBase", text), parent);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

FIntroTips::FIntroTips(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setMinimumSize(600, 360);
  setWindowTitle(QCoreApplication::translate(kContext, "How to Use ") + "Tellimor");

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
  m_pText->setTextFormat(Qt::RichText);

  m_pNeverShow = new QCheckBox(this);
  m_pNeverShow->setFocusPolicy(Qt::NoFocus);
  m_pNeverShow->setGeometry(10, 210, 72, 17);
  m_pNeverShow->setText(QCoreApplication::translate(kContext, "Never show this window when start up."));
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
  ShowTip();

  connect(m_pText, &QLabel::linkActivated, this, &FIntroTips::WWWLink_clicked);
  connect(mBttnPrevTips, &QPushButton::clicked, this, &FIntroTips::mBttnPrevTips_clicked);
  connect(mBttnNextTips, &QPushButton::clicked, this, &FIntroTips::mBttnNextTips_clicked);
  connect(m_pQuickHelp, &QPushButton::clicked, this, &FIntroTips::mBttnQuickHelp_clicked);
  connect(m_pCancel, &QPushButton::clicked, this, &FIntroTips::close);
}

bool FIntroTips::IsNeverShowChecked() const { return m_pNeverShow->isChecked(); }

void FIntroTips::ShowTip() {
  const int last = m_iCount - 1;
  mBttnPrevTips->setEnabled(m_iCurIndex > 0);
  mBttnNextTips->setEnabled(m_iCurIndex < last);
  m_pNeverShow->setEnabled(m_iCurIndex == last);
  const int page = (m_iCurIndex >= 1 && m_iCurIndex <= 4) ? m_iCurIndex : 0;
  m_pTitle->setText(QCoreApplication::translate(kContext, kTips[page].title));
  m_pText->setText(QCoreApplication::translate(kContext, kTips[page].text));
}

void FIntroTips::mBttnPrevTips_clicked() {
  if (m_iCurIndex > 0) --m_iCurIndex;
  ShowTip();
}

void FIntroTips::mBttnNextTips_clicked() {
  if (m_iCurIndex < m_iCount - 1) ++m_iCurIndex;
  ShowTip();
}

void FIntroTips::mBttnQuickHelp_clicked() { NmAppShell::ShowHelpPage(this, NmAppShell::kHelpQuickStart); }

void FIntroTips::WWWLink_clicked(QString aURL) { NmAppShell::OpenLink(aURL); }

}  // namespace UIMain
