/*
 * Builds the about box by hand in its constructor: labels in a column, an icon beside them and a
 * Close button below. The web and mail labels carry HTML anchors, and a click on either arrives at
 * WWWLink_clicked, which passes the target to OpenLink. The constants come from LinkOpener and are
 * used as translation keys, so a catalogue can replace them.
 */
#include "shell/TAbout.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/AppDirs.h"
#include "shell/LinkOpener.h"

namespace UIMain {

namespace {

QLabel* NewLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

TAbout::TAbout(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setMinimumSize(400, 160);
  const char* ctx = "UIMain::TAbout";

  QLabel* name = NewLabel("Tellimor", "name", this);
  QFont nameFont = name->font();
  nameFont.setPointSize(16);
  name->setFont(nameFont);
  QLabel* spacer = NewLabel(QString(), "spacer", this);
  QLabel* version = NewLabel("   Version: 1.3.0", "version", this);
  QLabel* notice = NewLabel(QCoreApplication::translate(ctx, NmAppShell::kMakerNotice), "notice", this);

  const QString web = QCoreApplication::translate(ctx, NmAppShell::kMakerWebAddress);
  const QString mail = QCoreApplication::translate(ctx, NmAppShell::kSupportMail);
  // The indent is made of non-breaking spaces because rich text collapses ordinary leading ones.
  // The address is escaped in both places so that a '&' or a quote in a translated value cannot
  // break the markup.
  QLabel* webLink = NewLabel(QString("&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"%1\">%2</a>").arg(web.toHtmlEscaped(),
                                                                                          web.toHtmlEscaped()),
                             "webLink", this);
  QLabel* mailLink = NewLabel(QString("&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"mailto:%1\">%2</a>")
                                  .arg(mail.toHtmlEscaped(), mail.toHtmlEscaped()),
                              "mailLink", this);
  // The labels are not set to open links themselves; a click goes to the slot instead, so it
  // passes the scheme check and a refusal is logged.
  for (QLabel* link : {webLink, mailLink}) {
    link->setTextFormat(Qt::RichText);
    connect(link, &QLabel::linkActivated, this, &TAbout::WWWLink_clicked);
  }

  QLabel* icon = NewLabel(QString(), "icon", this);
  QPixmap picture(GetImagesDir() + "platform.png");
  // Without the picture file the label stays empty and the box still works. A picture that is not
  // square is stretched to 128 by 128.
  if (!picture.isNull()) icon->setPixmap(picture.scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

  auto* column = new QVBoxLayout;
  column->addWidget(name);
  column->addWidget(spacer);
  column->addSpacing(6);
  column->addWidget(version);
  column->addWidget(notice);
  // The stretch takes up spare height, which keeps the name and notice at the top and pushes the
  // links to the bottom of the column.
  column->addStretch(1);
  column->addSpacing(10);
  column->addWidget(webLink);
  column->addWidget(mailLink);
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addLayout(column);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setObjectName("closeButton");
  close->setText(QCoreApplication::translate(ctx, "Close"));
  close->setDefault(true);
  // A standard Close button has the reject role, so its click comes out of the button box as
  // rejected, not accepted.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* page = new QVBoxLayout(this);
  page->addLayout(row);
  page->addWidget(buttons);

  setWindowTitle(QCoreApplication::translate("TAbout", "About") + " " + "Tellimor");
}

void TAbout::WWWLink_clicked(QString aURL) { NmAppShell::OpenLink(aURL); }

}  // namespace UIMain
