// The option pages: controls bound to option keys that report every edit to their dialog.
#pragma once

#include <QFrame>
#include <QMap>
#include <QString>
#include <map>
#include <string>

#include "options/IConfigDialog.h"

class QBoxLayout;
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

class VOptionGoogle : public VOptionPageBase {
  Q_OBJECT

 public:
  VOptionGoogle(IConfigDialog* dialog, QWidget* parent = nullptr);
};

}  // namespace NmOption
