// Subtitle-file inputs: each file travels with the name of its character set, asked through
// the shell's charset picker unless the picker's choice is certain.
#pragma once

#include <QMap>
#include <QPair>

#include "creation/TInputRaw.h"
#include "shell/CharsetChoice.h"

namespace NmCwCreate {
namespace NsInputRaw {

// The charset rule is the shell's, shared with the editor's plain import.
using NiDll::NiScribasLoader::CharsetNeedsQuestion;
using NiDll::NiScribasLoader::PickFileCharset;

class TInputScribaSngl : public TInputRawSngl {
  Q_OBJECT

 public:
  explicit TInputScribaSngl(QWidget* parent = nullptr);

  void oBrowseFile() override;
  int oInputOneFile(QString path) override;
  QString aGetCharset() const { return m_Charset; }

 private:
  int uInputOneSubFile(const QString& path);

  QString m_Charset{""};
};

class TInputScribaGroup : public TInputRawGroup {
  Q_OBJECT

 public:
  explicit TInputScribaGroup(QWidget* parent = nullptr);

  int oAddFileList(QStringList files) override;
  int oRemoveSelFiles() override;
  void aClear() override;
  // Appends {path, charset} per entry, in list order. 0.
  int aGetFileCharsetList(QList<QPair<QString, QString>>& out) const;

 private:
  QMap<QString, QString> m_Charsets;  // upper-cased path -> charset
};

}  // namespace NsInputRaw
}  // namespace NmCwCreate
