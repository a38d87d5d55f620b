// The about box: the program's icon beside its name, version, the maker's notice and two links,
// and a Close button under them.
#pragma once

#include <QDialog>

class QLabel;

namespace UIMain {

class TAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TAbout(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

 public slots:
  void WWWLink_clicked(QString aURL);
};

}  // namespace UIMain
