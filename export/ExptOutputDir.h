// Where the export writes: the output folder and, for a single export, the MP3 file name
// proposed from the courseware's name. Nothing is written here; the paths go to the engine.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace NmUtils {
namespace NmThread {
class CGuiJob;
}
}  // namespace NmUtils

namespace NmExptMp3 {
namespace NmCommon {

// The first free name: name, name_0, name_1 ... for which folder + name + ".mp3" and ".lrc"
// are both missing, and no journal or lock of an export to that name stands in the folder.
// folder ends in "/".
QString GetUniqueMp3Name(const QString& folder, const QString& name);
// folder + GetUniqueMp3Name(folder, name).
QString GetUniqueMp3Path(const QString& folder, const QString& name);
// The folder with a trailing "/".
QString AddTrailingSlash(const QString& folder);
// Why nothing can be made in the folder, as the learner reads it; empty when nothing is seen in
// the way (the folder is there, may be written and is not full).
QString FolderProblem(const QString& folder);
// The text of an export that could not start into outBase (the path without extension): the
// engine's own, or "Cannot create the MP3 file" with the MP3 path and the reason seen here.
QString StartFailureText(const QString& outBase, const QString& engineText);

class VOutputDir : public QWidget {
  Q_OBJECT

 public:
  explicit VOutputDir(QWidget* parent = nullptr);
  // The full path of the next free MP3 for that name, without extension.
  QString aGetOutputPath(const QString& cwName);
  void aCheckOutputDir();

  QLineEdit* DirLine() const { return mLineDir; }
  QPushButton* BttnBrowse() const { return mBttnBrowse; }
  QPushButton* BttnOpen() const { return mBttnOpen; }
  // Shown when a chosen folder was gone and the default output folder took its place.
  QLabel* NoteLabel() const { return mLabelNote; }
  ~VOutputDir() override;

 signals:
  // What export runs cut off left in the folder shown is settled (on a worker).
  void sigFolderSettled(const QString& folder);

 public slots:
  void mBttnBrowse_clicked();
  void mBttnOpen_clicked();

 private:
  QLineEdit* mLineDir;
  QPushButton* mBttnBrowse;
  QPushButton* mBttnOpen;
  QLabel* mLabelNote;
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pSettle;
};

class VOutputDirFile : public QWidget {
  Q_OBJECT

 public:
  explicit VOutputDirFile(QWidget* parent = nullptr);
  int aSetCwName(const QString& name);
  void aRefreshFileName();
  // The full output path without extension; empty when the typed name is no plain file name or
  // too long for the folder (the learner is told), or the learner declined to replace an existing
  // MP3 or LRC file of that name.
  QString aGetOutputPath();
  void aCheckOutputDir();

  QLineEdit* DirLine() const { return mLineDir; }
  QLineEdit* FileLine() const { return mLineFile; }
  QPushButton* BttnBrowse() const { return mBttnBrowse; }
  QPushButton* BttnOpen() const { return mBttnOpen; }
  // Shown when a chosen folder was gone and the default output folder took its place.
  QLabel* NoteLabel() const { return mLabelNote; }
  ~VOutputDirFile() override;

 signals:
  // What export runs cut off left in the folder shown is settled (on a worker).
  void sigFolderSettled(const QString& folder);

 public slots:
  void mBttnBrowse_clicked();
  void mBttnOpen_clicked();

 private:
  QLineEdit* mLineDir;
  QLineEdit* mLineFile;
  QString m_CwName;
  QPushButton* mBttnBrowse;
  QPushButton* mBttnOpen;
  QLabel* mLabelNote;
  std::unique_ptr<NmUtils::NmThread::CGuiJob> m_pSettle;
};

}  // namespace NmCommon
}  // namespace NmExptMp3
