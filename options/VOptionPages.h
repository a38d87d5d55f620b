// The option pages: controls bound to option keys that report every edit to their dialog.
#pragma once

#include <QFrame>
#include <QMap>
#include <QString>
#include <map>
#include <string>

#include "options/IConfigDialog.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QSignalMapper;

namespace NmOption {

class VOptionPageBase : public QFrame {
  Q_OBJECT

 public:
  VOptionPageBase(IConfigDialog* dialog, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // A check box bound to a bool option; nothing is added for an option of another kind. 0.
  int aAddCheckBox(QBoxLayout* layout, const QString& text, const char* key);
  // The bound control of a key (any case), or null.
  QWidget* BoundControl(const QString& key) const;

 public slots:
  void mSignalMapper_mapped(const QString& key);

 protected:
  IConfigDialog* m_pDialog;
  QSignalMapper* mSignalMapper;
  QMap<QString, QWidget*> m_BoundControls;  // by the key in lower case
};

class VOptionGeneral : public VOptionPageBase {
  Q_OBJECT

 public:
  VOptionGeneral(IConfigDialog* dialog, QWidget* parent = nullptr);
};

class VOptionLanguage : public VOptionPageBase {
  Q_OBJECT

 public:
  VOptionLanguage(IConfigDialog* dialog, QWidget* parent = nullptr);
  // A language picker bound to a text option; 0, or -1 when nothing was added.
  int aAddLangPicker(QBoxLayout* layout, const char* key);
  // The picker bound to a key, or null.
  QWidget* Picker(const std::string& key) const;

 public slots:
  void mLangCombox_sigLangIDChanged(const char* a_pLangID);

 private:
  std::map<const QObject*, std::string> m_PickerKeys;
};

class VOptionStudy : public VOptionPageBase {
  Q_OBJECT

 public:
  VOptionStudy(IConfigDialog* dialog, QWidget* parent = nullptr);
  // The label and the three-choice combo of the end-of-courseware option; 0, or -1.
  int aAddCwEndedCombo(QBoxLayout* layout, const QString& label, const char* key);
};

// Automatic translation, and the translation service it uses: its address (checked as the
// translator reads it) and its time limit.
class VOptionGoogle : public VOptionPageBase {
  Q_OBJECT

 public:
  VOptionGoogle(IConfigDialog* dialog, QWidget* parent = nullptr);
  QLineEdit* ServiceUrlEdit() const { return m_pServiceUrl; }
  QSpinBox* TimeoutBox() const { return m_pTimeout; }
  // What is wrong with the address as typed; empty when it is usable or empty.
  QLabel* ServiceUrlError() const { return m_pServiceUrlError; }

 public slots:
  void mServiceUrl_textChanged(const QString& text);
  void mTimeout_valueChanged(int ms);

 protected:
  bool event(QEvent* event) override;

 private:
  // The wrapped lines take more height as the page narrows: the page asks for the height its
  // width needs, so the window makes room instead of cutting them.
  void aAskForHeight();

  QLineEdit* m_pServiceUrl;
  QSpinBox* m_pTimeout;
  QLabel* m_pServiceUrlError;
  QString m_UsableUrl;  // the last usable address, trimmed
};

}  // namespace NmOption
