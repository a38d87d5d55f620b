/*
 * Picks the folder and file name an export writes to, and explains to the learner why it cannot
 * start. Two widgets share the helpers at the top: the group one hands out a free name without
 * asking, the single one checks a typed name and asks before files are replaced. Both first reset
 * a folder that is gone to the default, so the path is built on the folder then shown. Whenever
 * these widgets set a folder, a background job settles what interrupted exports left in it. Paths
 * are returned without extension.
 */
#include "export/ExptOutputDir.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>
#include <cerrno>

#include "base/AppDirs.h"
#include "base/CGuiJob.h"
#include "base/DbgGlobal.h"
#include "base/PromptService.h"
#include "export/ExptEngine.h"
#include "export/ExptFolderSettle.h"
#include "export/OutputName.h"
#include "platform/PlatformDir.h"
#include "platform/PlatformFile.h"
#include "platform/FolderChecks.h"
#include "shell/CLameDllWrapper.h"

namespace NmExptMp3 {
namespace NmCommon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("UiExptMp3", text); }

bool FileExists(const QString& path) { return NmPlatform::FileExists(path.toStdString()); }

QString ErrnoText(int err) { return QString::fromStdString(NmPlatform::SystemErrorText(err)); }

// The folder part of a path without a trailing "/"; "/" for the root and "." for a bare name.
QString FolderOf(const QString& path) {
  // For example "/out/lesson" gives "/out", while "/lesson" gives "/", where left(0) would be
  // empty.
  const int slash = path.lastIndexOf('/');
  if (slash < 0) return QStringLiteral(".");
  return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString CannotCreate(bool mp3, const QString& path) {
  return mp3 ? QCoreApplication::translate("ExptMp3", "Cannot create the MP3 file:\n  %1").arg(path)
             : QCoreApplication::translate("ExptMp3", "Cannot create the LRC file:\n  %1").arg(path);
}

bool DirExists(const QString& path) { return !path.isEmpty() && NmPlatform::IsDirectory(path.toStdString()); }

// Resets a folder line that names no folder to the default output folder, made when missing.
// A chosen folder that is gone is told in note, with the folder used in its place. True when the
// line was reset.
bool CheckDirLine(QLineEdit* line, QLabel* note) {
  if (DirExists(line->text())) return false;
  const QString gone = line->text();
  const QString def = NmAppBase::GetOutputDir();
  line->setText(def);
  if (!DirExists(def)) NmPlatform::MakeFolders(def.toStdString());
  // Compared with trailing slashes evened out, so "/out" and "/out/" count as one folder. When the
  // default folder itself was missing, no other folder takes its place and no note is needed; the
  // caller still gets true and settles it.
  if (AddTrailingSlash(gone) == AddTrailingSlash(def)) return true;
  note->setText(Tr("The folder \"%1\" no longer exists: the export goes to the default output folder \"%2\".")
                    .arg(gone, def));
  note->show();
  return true;
}

// The folder that became the export folder: what export runs cut off left there is settled on
// a worker, each pair under its lock; owner is told when it is done.
template <class Owner>
void SettleFolder(Owner* owner, NmUtils::NmThread::CGuiJob* job, const QString& dir) {
  // The worker gets its own std::string and touches no widget; what it could not settle comes back
  // as notes for the second function to log.
  const std::string folder = dir.toStdString();
  job->Start<std::vector<std::string>>(
      [folder] {
        std::vector<std::string> notes;
        if (const int err = NmExptMp3::NsEngine::SettleExportFolder(folder, &notes))
          notes.push_back(folder + ": " + NmPlatform::SystemErrorText(err));
        return notes;
      },
      [owner, dir](const std::vector<std::string>& notes) {
        for (const std::string& n : notes)
          NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Exp, 1, "NmExptMp3::NmCommon::SettleFolder",
                 "Not settled: %s\n", n.c_str());
        // Sent even when notes were logged, so it tells that the attempt is over, not that each
        // pair was settled.
        emit owner->sigFolderSettled(dir);
      });
}

// Under the folder row: why the folder shown is not the one chosen; hidden until then.
QLabel* BuildNote(QWidget* w, QVBoxLayout* v) {
  QLabel* note = new QLabel(w);
  note->setWordWrap(true);
  // Folder names go into this text, and plain text keeps a name such as "<b>" from being read as
  // markup.
  note->setTextFormat(Qt::PlainText);
  note->hide();
  QHBoxLayout* row = new QHBoxLayout;
  row->addSpacing(20);
  row->addWidget(note);
  v->addLayout(row);
  return note;
}

QPushButton* MakeBttn(const char* text, const char* tip, QWidget* parent) {
  QPushButton* b = new QPushButton(Tr(text), parent);
  b->setToolTip(Tr(tip));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Label and the folder row; the folder line is read-only.
QLineEdit* BuildDirRows(QWidget* w, QVBoxLayout* v, QPushButton** browse, QPushButton** open) {
  v->setSpacing(5);
  v->addWidget(new QLabel(Tr("Mp3 file is saved in: "), w));
  QHBoxLayout* row = new QHBoxLayout;
  row->addSpacing(20);
  QLineEdit* line = new QLineEdit(NmAppBase::GetOutputDir(), w);
  line->setReadOnly(true);
  row->addWidget(line);
  *browse = MakeBttn("Browse", "Browse the output directory", w);
  *open = MakeBttn("Open", "Open the output directory", w);
  row->addWidget(*browse);
  row->addWidget(*open);
  v->addLayout(row);
  return line;
}

// The chosen folder, or empty when the chooser was cancelled.
QString BrowseDir(QWidget* parent, const QString& current) {
  return NmPrompt::GetExistingDirectory(parent, QString(), current);
}

void OpenDir(const QString& dir) { QDesktopServices::openUrl(QUrl::fromLocalFile(dir)); }

}  // namespace

// An empty string becomes "/", the root folder, so the methods that build a path run
// aCheckOutputDir first, which replaces an empty line.
QString AddTrailingSlash(const QString& folder) {
  if (folder.endsWith('/')) return folder;
  return folder + '/';
}

QString FolderProblem(const QString& folder) {
  const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
  bool found = false;
  const int err = NmPlatform::FolderWriteError(dir.toStdString(), &found);
  if (!err) return QString();
  // found has to be looked at before the code, since the same code reads differently: ENOTDIR
  // without found gives "cannot be reached", as when a parent is a file, and with found gives "is
  // not a folder".
  if (!found && err == ENOENT) return Tr("The folder \"%1\" does not exist.").arg(dir);
  if (!found) return Tr("The folder \"%1\" cannot be reached: %2").arg(dir, ErrnoText(err));
  if (err == ENOTDIR) return Tr("\"%1\" is not a folder.").arg(dir);
  if (err == ENOSPC) return Tr("The disk of the folder \"%1\" is full.").arg(dir);
  return Tr("The folder \"%1\" may not be written: %2").arg(dir, ErrnoText(err));
}

// Takes the first reason there is: the engine's text, the folder, the encoder, then a general line
// that points to the log. For outBase "/out/lesson" it tests "/out" and names "/out/lesson.mp3".
QString StartFailureText(const QString& outBase, const QString& engineText) {
  if (!engineText.isEmpty()) return engineText;
  QString reason = FolderProblem(FolderOf(outBase));
  if (reason.isEmpty() && !IsLameDllLoaded()) reason = Tr("The MP3 encoder (lame_enc) is not loaded.");
  if (reason.isEmpty()) reason = Tr("The audio or the MP3 encoder could not be prepared for it; the log has the details.");
  return CannotCreate(true, outBase + ".mp3") + '\n' + reason;
}

QString GetUniqueMp3Name(const QString& folder, const QString& name) {
  // The LRC file takes the same name: a free name is free for both. A name whose export is
  // unsettled or running (its journal or lock stands) is not free either.
  auto taken = [&](const QString& cand) {
    if (FileExists(folder + cand + ".mp3") || FileExists(folder + cand + ".lrc")) return true;
    const std::string key = NmExptMp3::NsEngine::ExportKeyOf((folder + cand + ".mp3").toStdString());
    return NmPlatform::EntryExists(key + ".journal") || NmPlatform::EntryExists(key + ".lock");
  };
  if (!taken(name)) return name;
  // With lesson.mp3 and lesson_0.lrc in the folder, "lesson" and "lesson_0" are taken and
  // "lesson_1" is returned. Nothing is reserved, so a name is best asked for just before the
  // export starts.
  for (int i = 0;; ++i) {
    const QString cand = name + '_' + QString::number(i);
    if (!taken(cand)) return cand;
  }
}

QString GetUniqueMp3Path(const QString& folder, const QString& name) {
  return folder + GetUniqueMp3Name(folder, name);
}

VOutputDir::VOutputDir(QWidget* parent)
    : QWidget(parent), m_pSettle(new NmUtils::NmThread::CGuiJob(this, "export-folder")) {
  QVBoxLayout* v = new QVBoxLayout(this);
  mLineDir = BuildDirRows(this, v, &mBttnBrowse, &mBttnOpen);
  mLabelNote = BuildNote(this, v);
  connect(mBttnBrowse, &QPushButton::clicked, this, &VOutputDir::mBttnBrowse_clicked);
  connect(mBttnOpen, &QPushButton::clicked, this, &VOutputDir::mBttnOpen_clicked);
  SettleFolder(this, m_pSettle.get(), mLineDir->text());
}

// Defaulted here and not in the header, where CGuiJob is only declared: deleting it through
// unique_ptr needs the full type.
VOutputDir::~VOutputDir() = default;

// Settling for the folder shown was started when it was set, so the job runs again only after a
// reset.
void VOutputDir::aCheckOutputDir() {
  if (CheckDirLine(mLineDir, mLabelNote)) SettleFolder(this, m_pSettle.get(), mLineDir->text());
}

// Asks no question: a taken name gets a suffix instead of replacing the file, so a group export is
// not held up.
QString VOutputDir::aGetOutputPath(const QString& cwName) {
  aCheckOutputDir();
  return GetUniqueMp3Path(AddTrailingSlash(mLineDir->text()), cwName);
}

void VOutputDir::mBttnBrowse_clicked() {
  const QString dir = BrowseDir(this, mLineDir->text());
  if (dir.isEmpty()) return;
  mLineDir->setText(dir);
  mLabelNote->hide();
  SettleFolder(this, m_pSettle.get(), dir);
}

void VOutputDir::mBttnOpen_clicked() { OpenDir(mLineDir->text()); }

VOutputDirFile::VOutputDirFile(QWidget* parent)
    : QWidget(parent), m_pSettle(new NmUtils::NmThread::CGuiJob(this, "export-folder")) {
  QVBoxLayout* v = new QVBoxLayout(this);
  mLineDir = BuildDirRows(this, v, &mBttnBrowse, &mBttnOpen);
  mLabelNote = BuildNote(this, v);
  v->addWidget(new QLabel(Tr("The name of mp3 file is: "), this));
  QHBoxLayout* row = new QHBoxLayout;
  row->addSpacing(20);
  mLineFile = new QLineEdit(this);
  row->addWidget(mLineFile);
  v->addLayout(row);
  connect(mBttnBrowse, &QPushButton::clicked, this, &VOutputDirFile::mBttnBrowse_clicked);
  connect(mBttnOpen, &QPushButton::clicked, this, &VOutputDirFile::mBttnOpen_clicked);
  SettleFolder(this, m_pSettle.get(), mLineDir->text());
}

VOutputDirFile::~VOutputDirFile() = default;

void VOutputDirFile::aCheckOutputDir() {
  if (CheckDirLine(mLineDir, mLabelNote)) SettleFolder(this, m_pSettle.get(), mLineDir->text());
}

int VOutputDirFile::aSetCwName(const QString& name) {
  m_CwName = name;
  aRefreshFileName();
  return 0;
}

// Overwrites whatever was typed with a free name derived from m_CwName for the folder shown.
void VOutputDirFile::aRefreshFileName() {
  aCheckOutputDir();
  mLineFile->setText(GetUniqueMp3Name(AddTrailingSlash(mLineDir->text()), m_CwName) + ".mp3");
}

// Goes through the folder, the form of the name, its length, folders in the way and files to
// replace; the first refusal is shown and ends with an empty path. An empty line is not refused:
// it takes the free name derived from m_CwName, which needs no question.
QString VOutputDirFile::aGetOutputPath() {
  aCheckOutputDir();
  const QString folder = AddTrailingSlash(mLineDir->text());
  const QString typed = mLineFile->text();
  if (typed.isEmpty()) return folder + GetUniqueMp3Name(folder, m_CwName);
  QString name = typed;
  // Drops a typed extension in upper or lower case, so "Lesson.MP3" gives "Lesson" and ".mp3" is
  // not doubled when it is added later. A line of just ".mp3" leaves nothing and is refused below.
  const int cut = typed.lastIndexOf(".mp3", -1, Qt::CaseInsensitive);
  if (cut >= 0) name = typed.left(cut);
  // A file name only: the files stay in the folder shown and are not hidden.
  QString refused;
  if (name.trimmed().isEmpty())
    refused = Tr("Type a name for the mp3 file.");
  else if (name.contains('/') || name.contains('\\') || name.startsWith('.'))
    refused = Tr("\"%1\" cannot be the name of the mp3 file: type a name without \"/\" or \"\\\" that does not "
                 "begin with a dot.")
                  .arg(typed);
  const QString path = folder + name;
  // The MP3 and LRC names are as long: one check holds for both.
  if (refused.isEmpty()) {
    // Measured in bytes of UTF-8, with the extension: where the limit is 255, 251 bytes are left
    // for the name, and a letter such as "é" takes two of them.
    const std::string mp3 = (path + ".mp3").toStdString();
    const long max = FolderNameMax(mp3);
    if (long(FileNameBytes(mp3)) > max)
      refused = Tr("The name is too long for a file (at most %1 bytes):\n  %2\nType a shorter name.")
                    .arg(max)
                    .arg(path + ".mp3");
  }
  for (const char* ext : {".mp3", ".lrc"}) {
    // Keeps the first refusal: a name found wrong above is not looked up on disk, and a folder
    // named like the MP3 ends the search.
    if (!refused.isEmpty()) break;
    if (DirExists(path + ext)) refused = Tr("\"%1\" is a folder: type another name for the mp3 file.").arg(path + ext);
  }
  if (!refused.isEmpty()) {
    NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("Export"), refused, QMessageBox::Ok, QMessageBox::Ok);
    return QString();
  }
  // Both files are replaced: the LRC file is written anew or removed.
  QStringList existing;
  for (const char* ext : {".mp3", ".lrc"})
    if (FileExists(path + ext)) existing << path + ext;
  if (!existing.isEmpty()) {
    const QString question = existing.size() == 1
                                 ? Tr("\"%1\" exists already. Replace it?").arg(existing[0])
                                 : Tr("\"%1\" and \"%2\" exist already. Replace them?").arg(existing[0], existing[1]);
    const QMessageBox::StandardButton b = NmPrompt::ShowBox(this, QMessageBox::Question, Tr("Export"), question,
                                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Any answer but Yes counts as declined. No is the default button, so a stray Enter replaces
    // nothing.
    if (b != QMessageBox::Yes) return QString();
  }
  return path;
}

void VOutputDirFile::mBttnBrowse_clicked() {
  const QString dir = BrowseDir(this, mLineDir->text());
  if (dir.isEmpty()) return;
  mLineDir->setText(dir);
  mLabelNote->hide();
  SettleFolder(this, m_pSettle.get(), dir);
  // Comes after the new folder is in the line, since the free name is looked up there: "lesson_0"
  // in the old folder may be plain "lesson" in the new one.
  aRefreshFileName();
}

void VOutputDirFile::mBttnOpen_clicked() { OpenDir(mLineDir->text()); }

}  // namespace NmCommon
}  // namespace NmExptMp3
