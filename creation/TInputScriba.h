// Subtitle-file inputs: each file travels with the name of its character set, asked through
// the shell's charset picker unless the picker's choice is certain.
#pragma once

#include <QMap>
#include <QPair>

#include <memory>

#include "creation/TInputRaw.h"
#include "shell/CharsetChoice.h"

namespace NmUtils {
namespace NmThread {
class CGuiJob;
}
}  // namespace NmUtils

namespace NiDll {
namespace NiScribasLoader {
class IScribaLoader;
}
}  // namespace NiDll

namespace NmCwCreate {
namespace NsInputRaw {

// The charset rule is the shell's, shared with the editor's plain import.
using NiDll::NiScribasLoader::CharsetNeedsQuestion;
using NiDll::NiScribasLoader::PickFileCharset;

// What the subtitle loader made of a file: its code and line counts.
struct SSubLineCount {
  int code = -1;
  int read = 0;
  int unread = 0;
};

// Loads the file in the charset with the loader (the subtitle library's object, which locks its
// own state); runs on any thread.
SSubLineCount CountSubLines(NiDll::NiScribasLoader::IScribaLoader* loader, const QString& path,
                            const QString& charset);
// Why a picked file is refused: the loader's failure or no line read ("" when it reads one).
QString SubLinesRefusal(const QString& path, const SSubLineCount& count);
// The charset through the picker, then the file loaded on job (the window keeps painting): 0,
// or -1 when cancelled or refused with a box, as a file that gives no subtitle line is; -2 when
// the job went away meanwhile (the caller then touches nothing of its owner).
int PickSubFile(QWidget* parent, NmUtils::NmThread::CGuiJob& job, const QString& path, QString& charset);

class TInputScribaSngl : public TInputRawSngl {
  Q_OBJECT

 public:
  explicit TInputScribaSngl(QWidget* parent = nullptr);
  ~TInputScribaSngl() override;

  void oBrowseFile() override;
  int oInputOneFile(QString path) override;
  QString aGetCharset() const { return m_Charset; }

 private:
  int uInputOneSubFile(const QString& path);

  QString m_Charset{""};
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pJob;
};

class TInputScribaGroup : public TInputRawGroup {
  Q_OBJECT

 public:
  explicit TInputScribaGroup(QWidget* parent = nullptr);
  ~TInputScribaGroup() override;

  int oAddFileList(QStringList files) override;
  int oRemoveSelFiles() override;
  void aClear() override;
  // Appends {path, charset} per entry, in list order. 0.
  int aGetFileCharsetList(QList<QPair<QString, QString>>& out) const;

 private:
  QMap<QString, QString> m_Charsets;  // upper-cased path -> charset
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pJob;
};

}  // namespace NsInputRaw
}  // namespace NmCwCreate
