// The target and native languages that a new courseware will carry, as the options give them:
// shown, not edited, with where the learner changes them.
#pragma once

#include <QGroupBox>
#include <QString>

class QLabel;

namespace NmCwCreate {
namespace NmCommon {

class VCwLangsNote : public QGroupBox {
  Q_OBJECT

 public:
  explicit VCwLangsNote(QWidget* parent = nullptr);

  // Reads the two options again.
  void Refresh();

  QLabel* TrgtLabel() const { return m_pLabelTrgt; }
  QLabel* NatvLabel() const { return m_pLabelNatv; }
  QLabel* HintLabel() const { return m_pLabelHint; }

  // The shown name of a language code; "Not set" for none or one the table does not know.
  static QString LangName(const char* code);

 protected:
  // The wrapped hint takes more lines as the note narrows: the note asks for the height its
  // width needs, so the wizard makes room instead of cutting it.
  bool event(QEvent* event) override;

 private:
  QLabel* m_pLabelTrgt;
  QLabel* m_pLabelNatv;
  QLabel* m_pLabelHint;
};

}  // namespace NmCommon
}  // namespace NmCwCreate
