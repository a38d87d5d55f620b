// Subtitle-file inputs: each file travels with the name of its character set, asked through
// the shell's charset picker unless the picker's choice is certain.
#pragma once

#include <QMap>
#include <QPair>

#include "creation/TInputRaw.h"

namespace NmCwCreate {
namespace NsInputRaw {

// Whether the learner must confirm the picker's selected candidate: not when there is at most
// one candidate, nor for a "UTF…" set above 0.99 confidence.
bool CharsetNeedsQuestion(int candidateCount, const QString& name, double confidence);

// The charset of a file through the picker (asking when needed): 0, or -1 when cancelled.
int PickFileCharset(QWidget* parent, const QString& path, QString& charset);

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
