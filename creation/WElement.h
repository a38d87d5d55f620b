// One entry of the creation page: an icon button and a title over each other, a description
// beside them. A click on the icon or on the title reports the entry id.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace UIBase {
class TClickableLabel;
}

namespace NmCwCreate {

class WElement : public QWidget {
  Q_OBJECT

 public:
  explicit WElement(QWidget* parent = nullptr);

  int SetTitle(const QString& text);
  int SetDescription(const QString& text);
  // Loads the image, scales it to 44 pixels wide and shows it on the icon button. 0.
  int SetIcon(const QString& path);
  void SetId(int id) { m_nId = id; }
  int Id() const { return m_nId; }

  QToolButton* IconButton() const { return m_pBttnIcon; }
  UIBase::TClickableLabel* TitleLabel() const { return m_pLabelTitle; }
  QLabel* DescriptionLabel() const { return m_pLabelDesc; }

 signals:
  void sigClicked(int id);

 public slots:
  void mLabel_clicked();

 private:
  QToolButton* m_pBttnIcon;
  UIBase::TClickableLabel* m_pLabelTitle;
  QLabel* m_pLabelDesc;
  int m_nId = -1;
};

}  // namespace NmCwCreate
