// The old files of something that is being made anew (a courseware): each is moved to a fresh
// name beside it ("<name>.old", "<name>.old1", ...) before the new one is written, comes back when
// the new one fails or is given up, and is removed only once the new one is complete.
//
// A run keeps a record in the folder (a hidden ".files-aside.*" file, flushed with its folder)
// of every file it moved and every new file it makes, before it moves or makes them, and holds a
// lock on it while it lives. The record names files of its own folder only, by their bare names.
// A new file may be staged: written under a hidden name of the run (".files-new.<run>.<name>")
// that no library lists, and renamed to its own name only once the run has committed, so that
// nothing a learner can open is a file of a run that did not commit. A run that makes a
// courseware holds the lock of its name in the folder (Claim, a hidden ".files-run.*.lock") from
// before it sets anything aside until its commit or roll-back ends; a second run is refused it.
// Recover, called before anything writes in a folder and before the folder is listed or a
// courseware in it opened, finds the records of runs that were killed: it puts their old files
// back and removes their staged, new and partial files, with what a save of a new file left (its
// lock file, its journal, the second names it gave during the run), or, for a run that had
// committed, renames its staged files to their names and removes the old files; every one by
// its name in that folder; a run lock that no run holds goes too. An old file is removed only while it is the file the record named (its
// size and modification time, or, where a rename moves the times, as on a FUSE FAT mount, its size
// and a hash of its head and tail taken when it was set aside): one that changed since, or that
// cannot be read to tell, is kept. A record that this class did not write (a field that is not a
// bare name, an aside name that is not "<name>.old[N]" of its entry, a link, a FIFO, a file too
// large) is moved out of the way as ".foreign-files-aside.*" and nothing is done from it.
#pragma once

#include <QString>
#include <QStringList>
#include <QList>
#include <memory>
#include <vector>

#include "platform/PlatformRead.h"

namespace NmPlatform {
class CFolderAt;
class CLockedFile;
class CSaveLock;
}  // namespace NmPlatform

namespace NmUtils {

class CFilesAside {
 public:
  CFilesAside();
  CFilesAside(const CFilesAside&) = delete;
  CFilesAside& operator=(const CFilesAside&) = delete;
  // Restores unless committed.
  ~CFilesAside();

  // Takes the lock of the courseware whose files are base plus an extension (base: its folder and
  // name), so that no other run, of this process or another, makes it meanwhile; held until this
  // run's commit or roll-back ends. Before anything is set aside: every file recorded after it is
  // in that folder. False with Error() when another run holds it (Busy()) or it cannot be taken.
  bool Claim(const QString& base);
  // The last Claim failed because another run holds the lock.
  bool Busy() const { return m_Busy; }
  // Moves whatever is not a folder at path (a file, a link live or dangling, a FIFO; a link
  // itself, never what it leads to) to a fresh name beside it; an existing entry is never
  // replaced. True when nothing is there (a folder in the way stays) or it was moved; false with
  // Error() when it was not, or when path is not in the folder of the files recorded so far.
  bool SetAside(const QString& path);
  // A file that the new one writes: Restore removes it, with its partial files. Recorded before
  // the file is made; false with Error() when the record cannot be written or path is not in the
  // folder of the files recorded so far.
  bool AddNew(const QString& path);
  // A file that the new one writes under a staged name of this run, in the folder of path: the
  // name to write to (recorded before it is made), renamed to path by Commit. Names of one stem
  // (before the last dot) get staged names of one stem. Empty with Error()
  // when the record cannot be written or path is not in the folder of the files recorded so far.
  QString Stage(const QString& path);
  // Removes the new files and whatever the run wrote where a moved file was (a name it staged a
  // file for holds nothing of its own: what stands there stays, and so does the old file, aside),
  // then moves every file back. False when one could not be put back (it keeps its aside name and its record, so that
  // a later Recover tries again). Empties the set.
  bool Restore();
  // The new one is complete: flushes every new file and the folder, marks the run committed in
  // its record, removes the moved files and forgets the new ones. False with Error() when a flush
  // or the mark failed: the run then stays as it was, and Restore (or the destructor) puts the
  // old files back. An old file that cannot be removed once the mark is on the disk keeps the
  // record, so that a later Recover removes it.
  bool Commit();
  // Nothing moved and nothing new recorded.
  bool IsEmpty() const { return m_Aside.isEmpty() && m_New.isEmpty() && m_Staged.isEmpty(); }
  // The original paths of the files moved aside, oldest first.
  const QStringList& AsidePaths() const { return m_Aside; }
  // Where the file of path waits; empty when it was not moved.
  QString AsideName(const QString& path) const;
  // Why the last step failed, naming the file and the system's reason.
  const QString& Error() const { return m_Error; }

  // Finishes every run recorded in folder whose process has ended. True when nothing was left
  // to do or all of it was done (a foreign record is only moved out of the way, and logged);
  // otherwise false with why (the file that could not be put back, the record that cannot be
  // read, the folder that cannot be listed). unreadErr, when given, receives the error of a
  // listing of the folder or a read of a record that failed (0 when none did): what the folder
  // holds is then not known, and it is to be taken as a folder that could not be read.
  static bool Recover(const QString& folder, QString* why = nullptr, int* unreadErr = nullptr);

  // A name that a run gives a staged file, a record or a lock: a library does not list it.
  static bool IsRunName(const QString& name);
  // The path the staged file at path gets when its run commits, as its record in that folder
  // names it (read only); path itself for any other name. For texts that name a run's files.
  static QString OwnPath(const QString& path);

  // What the records in folder show, read without writing anything (for a folder that cannot
  // be written, where Recover cannot finish a run): the name in folder to read for the file of
  // name. For a run that did not commit, the aside name of an old file of name (while nothing
  // but the run's own new file stands at name); for a committed run, the staged name of its new
  // file of name (while nothing stands at name); otherwise name.
  static QString NameToRead(const QString& folder, const QString& name);
  // The names of files that NameToRead shows in folder and that have no entry there.
  static QStringList NamesShown(const QString& folder);
  // Whether a run that still lives (its record held by its lock) in folder moved aside, makes or
  // stages the file of name: read only.
  static bool InLiveRun(const QString& folder, const QString& name);

  // Test seam: called before each step that changes a folder (a move aside, a record entry, a
  // restore, a commit and each of its removals, a copy). Null for none.
  static void SetStepHook(void (*hook)());

 private:
  int aUseFolder(const QString& path, QString* name);
  void aReleaseFolder();
  bool aOpenRecord();
  bool aAppend(const QByteArray& line);
  void aCloseRecord(bool remove);
  void aForget();
  QByteArray aKeptLines(const QString& name);
  void aTakeBackPlaced();

  QStringList m_Aside;      // original paths, oldest first
  QStringList m_AsideName;  // where each waits
  QList<NmPlatform::SEntryId> m_AsideId;  // what each was when moved
  QList<QByteArray> m_AsideHash;          // the hash of its head and tail then; empty: none
  QStringList m_New;
  QStringList m_Kept;       // second names of old content found beside the moved files
  QStringList m_Staged;     // paths the staged files get at the commit
  QStringList m_StagedName; // their staged names in the folder
  QList<int> m_Placed;      // staged files a commit has renamed to their names so far
  QString m_RunId;          // the run's part of its staged names
  QStringList m_LongStems;  // stems too long for a staged name, numbered in it
  QString m_Record;         // the record file; empty until the first entry
  QString m_RecordName;     // its name in the folder
  QString m_Dir;            // the folder of every file of the set
  std::unique_ptr<NmPlatform::CFolderAt> m_Folder;
  std::unique_ptr<NmPlatform::CLockedFile> m_Rec;
  std::vector<std::unique_ptr<NmPlatform::CSaveLock>> m_Claims;  // the locks of the names made
  QStringList m_Claimed;                                          // and those names
  bool m_Busy = false;
  bool m_MarkTried = false;  // a commit mark was written, perhaps not whole
  QString m_Error;
};

// True when both paths name the same existing file (one file under two names counts).
bool IsSameFile(const QString& a, const QString& b);

// Copies from over to through a temporary file beside to (which Recover removes with a recorded
// new file), flushed and renamed over to once it is written whole; nothing is written when the
// free space is smaller than from. from must be a regular file (a link to one is read; a FIFO or
// device is refused, never waited on); no more than the size it had when opened is copied. A link
// at to is replaced, never written through. False with the file and the system's reason in why.
bool CopyReplacing(const QString& from, const QString& to, QString* why);

// The system's text of an errno value, as "No space left on device"; empty for 0.
QString SystemReason(int err);

}  // namespace NmUtils
