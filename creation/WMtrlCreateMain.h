// The creation page of the main window: one entry per kind of creation wizard, a bar with the
// same entries and a Return button. A click builds the entry's wizard, runs it modally and
// destroys it; the page remembers whether any wizard changed a courseware library.
#pragma once

#include <QString>

#include <array>
#include <functional>

#include "creation/IWCwCreate.h"

class QButtonGroup;
class QDialog;
class QToolButton;

namespace NmCwCreate {

class WElement;

class WMtrlCreateMain : public IWCwCreate {
  Q_OBJECT

 public:
  static constexpr int kEntryCount = 8;
  // Entries 0 to 6 have a wizard; entry 7 is hidden and opens nothing.
  static constexpr int kWizardCount = 7;

  // Makes the wizard of one entry with the page as parent; null when it cannot be made. The
  // wizard tells a library change by a signal sigMtrlLibChanged().
  typedef std::function<QDialog*(QWidget* parent)> WizardFactory;
  // The program's own factory of an entry (an empty one outside 0 to 6).
  static WizardFactory DefaultWizardFactory(int id);

  explicit WMtrlCreateMain(QWidget* parent = nullptr);
  ~WMtrlCreateMain() override;

  bool iIsMtrlLibChanged() override;
  // Replaces the factory of an entry 0 to 6 and returns the previous one.
  WizardFactory SetWizardFactory(int id, WizardFactory factory);

  int PageState() const { return m_nPageState; }
  QToolButton* ReturnButton() const { return m_pBttnReturn; }
  QToolButton* BarButton(int id) const;
  WElement* Element(int id) const;
  QButtonGroup* ButtonGroup() const { return m_pBttnGroup; }

 public slots:
  void mChild_sigMtrlLibChanged();
  void mBttnGroupCtrl_clicked(int id);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct SEntry {
    int id = -1;
    QToolButton* button = nullptr;
    WElement* element = nullptr;
  };

  QToolButton* uNewBarButton();

  int m_nPageState = -1;
  std::array<SEntry, kEntryCount> m_Entries;
  std::array<SEntry*, kEntryCount> m_pEntries{};
  std::array<WizardFactory, kWizardCount> m_Factories;
  QButtonGroup* m_pBttnGroup = nullptr;
  QToolButton* m_pBttnReturn = nullptr;
};

}  // namespace NmCwCreate
