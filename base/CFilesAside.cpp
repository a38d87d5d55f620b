#include "base/CFilesAside.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "base/DbgGlobal.h"
#include "platform/PlatformFile.h"
#include "platform/SaveJournal.h"

namespace NmUtils {

namespace {

const char kRestoreName[] = "NmUtils::CFilesAside::Restore";
const char kRecoverName[] = "NmUtils::CFilesAside::Recover";
const char kRecordPrefix[] = ".files-aside.";
const char kForeignPrefix[] = ".foreign-files-aside.";
// No run of ours lists this much.
const off_t kMaxRecordBytes = off_t(1) << 20;

void (*g_StepHook)() = nullptr;

void Step() {
  if (g_StepHook) g_StepHook();
}

QString Tr(const char* text) { return QCoreApplication::translate("FilesAside", text); }

QByteArray Fs(const QString& path) { return QFile::encodeName(path); }

// Every call below takes a name of the folder open at dir and never follows a link at it.

// The type bits of what stands at name; 0 when nothing does (or it cannot be seen).
mode_t EntryType(int dir, const QString& name) {
  struct stat st;
  return ::fstatat(dir, Fs(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A file of any kind (a link, a FIFO, a device) stands at name; not a folder.
bool HoldsFile(int dir, const QString& name) {
  const mode_t type = EntryType(dir, name);
  return type != 0 && type != S_IFDIR;
}

bool Missing(int dir, const QString& name) {
  struct stat st;
  return ::fstatat(dir, Fs(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

// Removes the entry itself, whatever it is but a folder.
void RemoveFile(int dir, const QString& name) { ::unlinkat(dir, Fs(name).constData(), 0); }

void SyncFolder(int dir) {
  if (dir >= 0) ::fsync(dir);
}

void SyncFile(int dir, const QString& name) {
  if (EntryType(dir, name) != S_IFREG) return;
  const int fd = ::openat(dir, Fs(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::fsync(fd);
  ::close(fd);
}

// Six letters and digits for a fresh name.
QString RandomSuffix() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString out;
  for (int i = 0; i < 6; ++i) out += QChar(kChars[QRandomGenerator::global()->bounded(62)]);
  return out;
}

// A name beside name that nothing uses: name + ".old", else ".old1", ".old2", ...
QString FreshName(int dir, const QString& name) {
  for (int i = 0; i < 10000; ++i) {
    const QString aside = name + ".old" + (i ? QString::number(i) : QString());
    if (Missing(dir, aside)) return aside;
  }
  return QString();
}

// Renames without replacing what may stand at to; errno on failure.
int MoveNoReplace(int dir, const QString& from, const QString& to) {
  const QByteArray f = Fs(from), t = Fs(to);
  if (::renameat2(dir, f.constData(), dir, t.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that flag.
  if (!Missing(dir, to)) return EEXIST;
  return ::renameat(dir, f.constData(), dir, t.constData()) == 0 ? 0 : errno;
}

QString MoveFailure(const QString& from, const QString& to, int err) {
  return Tr("The file %1 cannot be moved to %2: %3").arg(from, to, SystemReason(err));
}

// The entries of the folder open at dir whose names pass keep, by name.
template <typename Keep>
QStringList ListFolder(int dir, Keep keep) {
  QStringList found;
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return found;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return found;
  }
  while (const dirent* e = ::readdir(d)) {
    const QString name = QFile::decodeName(e->d_name);
    if (name != "." && name != ".." && keep(name)) found << name;
  }
  ::closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

// A run as its record lists it: names of the record's folder.
struct SRun {
  QStringList aside, asideName, fresh;
  bool committed = false;
};

// Partial files that a writer leaves beside a new file when it is killed: the audio library's
// "<name>.part" and the replace-file's "<name>.tmpXXXXXX" (of a shortened name when a long one
// would not leave room for it).
QStringList PartialFiles(int dir, const QStringList& names) {
  if (names.isEmpty()) return QStringList();
  return ListFolder(dir, [&](const QString& e) {
    const std::string entry = Fs(e).toStdString();
    for (const QString& name : names)
      if (e == name + ".part" || NmPlatform::CSaveJournal::IsTempName(entry, Fs(name).toStdString())) return true;
    return false;
  });
}

// Removes the run's new and partial files and puts its old files back. Idempotent, so that a
// run killed while it restores is finished by the next Recover. False with why when a file
// stays aside.
bool RollBack(int dir, const QString& folder, const SRun& run, QString* why) {
  for (const QString& name : run.fresh)
    if (!run.aside.contains(name)) RemoveFile(dir, name);
  for (const QString& name : PartialFiles(dir, run.fresh + run.aside)) RemoveFile(dir, name);
  bool all = true;
  for (int i = 0; i < run.aside.size(); ++i) {
    const QString& name = run.aside[i];
    const QString& aside = run.asideName[i];
    // Not moved yet, or already back.
    if (!HoldsFile(dir, aside)) continue;
    RemoveFile(dir, name);
    if (::renameat(dir, Fs(aside).constData(), dir, Fs(name).constData()) != 0) {
      const int err = errno;
      if (all && why) *why = MoveFailure(folder + "/" + aside, folder + "/" + name, err);
      all = false;
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Utl, 2, kRestoreName, "cannot put back %s/%s\n",
             folder.toUtf8().constData(), name.toUtf8().constData());
    }
  }
  return all;
}

void DropOld(int dir, const SRun& run) {
  for (const QString& aside : run.asideName) {
    Step();
    RemoveFile(dir, aside);
  }
}

QByteArray Encode(const QString& name) { return name.toUtf8().toPercentEncoding(); }

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A file's own name in its folder; never one of the records.
bool IsBareName(const QString& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar(0)) &&
         !name.startsWith(kRecordPrefix) && !name.startsWith(kForeignPrefix);
}

// A field as Encode writes it, holding a bare name; false for anything else.
bool Decode(const QByteArray& field, QString* name) {
  for (int i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c == '%') {
      if (i + 2 >= field.size() || !IsHex(field[i + 1]) || !IsHex(field[i + 2])) return false;
      i += 2;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
                 c == '_' || c == '~')) {
      return false;
    }
  }
  const QByteArray bytes = QByteArray::fromPercentEncoding(field);
  *name = QString::fromUtf8(bytes);
  return name->toUtf8() == bytes && IsBareName(*name);
}

// The names FreshName gives the file of name: "<name>.old", "<name>.old<digits>".
bool IsAsideNameOf(const QString& aside, const QString& name) {
  const QString stem = name + ".old";
  if (!aside.startsWith(stem)) return false;
  for (int i = stem.size(); i < aside.size(); ++i)
    if (aside[i] < '0' || aside[i] > '9') return false;
  return true;
}

// False when the bytes are not a record of ours: then nothing of run may be used.
bool ParseRecord(const QByteArray& bytes, SRun* run) {
  // A line cut short by a crash is not an entry.
  const int end = bytes.lastIndexOf('\n');
  if (end < 0) return true;
  for (const QByteArray& line : bytes.left(end).split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    QString name, aside;
    if (f.size() == 3 && f[0] == "A") {
      if (!Decode(f[1], &name) || !Decode(f[2], &aside) || !IsAsideNameOf(aside, name)) return false;
      run->aside << name;
      run->asideName << aside;
    } else if (f.size() == 2 && f[0] == "N") {
      if (!Decode(f[1], &name)) return false;
      run->fresh << name;
    } else if (f.size() == 1 && f[0] == "C") {
      run->committed = true;
    } else {
      return false;
    }
  }
  return true;
}

// Moves a record that this class did not write to a name that no Recover reads, and says so.
void SetForeignAside(int dir, const QString& folder, const QString& record, const char* why) {
  int err = EEXIST;
  QString to;
  for (int tries = 0; tries < 100 && err == EEXIST; ++tries) {
    to = kForeignPrefix + RandomSuffix();
    err = MoveNoReplace(dir, record, to);
  }
  if (err == 0) {
    SyncFolder(dir);
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Utl, 2, kRecoverName,
           "%s/%s is no record of files set aside (%s): nothing done from it, moved to %s\n",
           folder.toUtf8().constData(), record.toUtf8().constData(), why, to.toUtf8().constData());
  } else {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Utl, 2, kRecoverName,
           "%s/%s is no record of files set aside (%s): nothing done from it; it cannot be moved: %s\n",
           folder.toUtf8().constData(), record.toUtf8().constData(), why,
           SystemReason(err).toUtf8().constData());
  }
}

// Reads the size fstat found; errno on failure.
int ReadAll(int fd, off_t size, QByteArray* bytes) {
  bytes->resize(int(size));
  off_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes->data() + got, size_t(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += n;
  }
  bytes->resize(int(got));
  return 0;
}

// Closes a descriptor when it goes.
struct SFd {
  int fd;
  ~SFd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

QString SystemReason(int err) { return err ? QString::fromLocal8Bit(NmPlatform::SystemErrorText(err).c_str()) : QString(); }

CFilesAside::~CFilesAside() { Restore(); }

QString CFilesAside::AsideName(const QString& path) const {
  const int i = m_Aside.indexOf(path);
  return i < 0 ? QString() : m_AsideName[i];
}

// Opens the folder of path (unless it is open) and gives path's name in it: 0, or errno with
// Error() (EXDEV for a file of another folder than the recorded ones, EINVAL for a path that
// names no file of a folder, ENOENT or ENOTDIR when the folder is not there).
int CFilesAside::aUseFolder(const QString& path, QString* name) {
  const QFileInfo info(path);
  const QString dir = QDir::cleanPath(info.absolutePath());
  *name = info.fileName();
  if (!IsBareName(*name)) {
    m_Error = Tr("The file %1 cannot be set aside: %2").arg(path, SystemReason(EINVAL));
    return EINVAL;
  }
  if (m_DirFd >= 0 && dir == m_Dir) return 0;
  if (m_Fd >= 0) {
    m_Error = Tr("The file %1 is not in the folder %2 of the files set aside.").arg(path, m_Dir);
    return EXDEV;
  }
  aReleaseFolder();
  const int fd = ::open(Fs(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    m_Error = Tr("The folder %1 cannot be opened: %2").arg(dir, SystemReason(err));
    return err;
  }
  m_DirFd = fd;
  m_Dir = dir;
  return 0;
}

void CFilesAside::aReleaseFolder() {
  if (m_DirFd >= 0) ::close(m_DirFd);
  m_DirFd = -1;
  m_Dir.clear();
}

bool CFilesAside::aOpenRecord() {
  if (m_Fd >= 0) return true;
  for (int tries = 0; tries < 5; ++tries) {
    const QString name = kRecordPrefix + RandomSuffix();
    const int fd =
        ::openat(m_DirFd, Fs(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      m_Error = Tr("The record of the files set aside cannot be made in %1: %2").arg(m_Dir, SystemReason(errno));
      return false;
    }
    // A Recover of another process may have taken it between the two calls.
    struct stat st;
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      m_Fd = fd;
      m_RecordName = name;
      m_Record = m_Dir + "/" + name;
      SyncFolder(m_DirFd);
      return true;
    }
    ::close(fd);
  }
  m_Error = Tr("The record of the files set aside cannot be made in %1.").arg(m_Dir);
  return false;
}

bool CFilesAside::aAppend(const QByteArray& line) {
  const char* p = line.constData();
  size_t left = size_t(line.size());
  while (left > 0) {
    const ssize_t n = ::write(m_Fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      m_Error = Tr("The record %1 cannot be written: %2").arg(m_Record, SystemReason(err));
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  if (::fdatasync(m_Fd) != 0) {
    m_Error = Tr("The record %1 cannot be written: %2").arg(m_Record, SystemReason(errno));
    return false;
  }
  return true;
}

void CFilesAside::aCloseRecord(bool remove) {
  if (m_Fd < 0) return;
  if (remove) {
    ::unlinkat(m_DirFd, Fs(m_RecordName).constData(), 0);
    SyncFolder(m_DirFd);
  }
  ::close(m_Fd);
  m_Fd = -1;
  m_Record.clear();
  m_RecordName.clear();
}

bool CFilesAside::SetAside(const QString& path) {
  Step();
  if (m_Aside.contains(path)) return true;
  QString name;
  const int used = aUseFolder(path, &name);
  // No folder, so nothing stands there.
  if (used == ENOENT || used == ENOTDIR) return true;
  if (used != 0) return false;
  const mode_t type = EntryType(m_DirFd, name);
  if (type == 0 || type == S_IFDIR) return true;
  const QString aside = FreshName(m_DirFd, name);
  if (aside.isEmpty()) {
    m_Error = MoveFailure(path, path + ".old", EEXIST);
    return false;
  }
  const QString asidePath = path + aside.mid(name.size());
  if (!aOpenRecord()) return false;
  if (!aAppend("A " + Encode(name) + " " + Encode(aside) + "\n")) return false;
  const int err = MoveNoReplace(m_DirFd, name, aside);
  if (err != 0) {
    m_Error = MoveFailure(path, asidePath, err);
    return false;
  }
  SyncFolder(m_DirFd);
  m_Aside << path;
  m_AsideName << asidePath;
  return true;
}

bool CFilesAside::AddNew(const QString& path) {
  Step();
  if (m_New.contains(path)) return true;
  QString name;
  if (aUseFolder(path, &name) != 0) return false;
  if (!aOpenRecord()) return false;
  if (!aAppend("N " + Encode(name) + "\n")) return false;
  m_New << path;
  return true;
}

namespace {

QStringList Names(const QStringList& paths) {
  QStringList names;
  for (const QString& p : paths) names << QFileInfo(p).fileName();
  return names;
}

}  // namespace

bool CFilesAside::Restore() {
  Step();
  bool all = true;
  if (m_DirFd >= 0) {
    SRun run;
    run.aside = Names(m_Aside);
    run.asideName = Names(m_AsideName);
    run.fresh = Names(m_New);
    QString why;
    all = RollBack(m_DirFd, m_Dir, run, &why);
    if (!all) m_Error = why;
    SyncFolder(m_DirFd);
  }
  aCloseRecord(all);
  m_New.clear();
  m_Aside.clear();
  m_AsideName.clear();
  aReleaseFolder();
  return all;
}

void CFilesAside::Commit() {
  Step();
  if (m_DirFd >= 0) {
    for (const QString& name : Names(m_New)) SyncFile(m_DirFd, name);
    SyncFolder(m_DirFd);
    SRun run;
    run.asideName = Names(m_AsideName);
    if (m_Fd >= 0 && !m_AsideName.isEmpty() && !aAppend("C\n")) {
      // Without the mark the record itself goes first: the new files stay, the old ones may
      // be left under their aside names.
      aCloseRecord(true);
    }
    DropOld(m_DirFd, run);
  }
  aCloseRecord(true);
  m_New.clear();
  m_Aside.clear();
  m_AsideName.clear();
  aReleaseFolder();
}

bool CFilesAside::Recover(const QString& folder, QString* why) {
  const QString dirPath = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  const SFd dir{::open(Fs(dirPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // No folder, no record.
  if (dir.fd < 0) return true;
  const QStringList records =
      ListFolder(dir.fd, [](const QString& name) { return name.startsWith(kRecordPrefix); });
  bool all = true;
  for (const QString& r : records) {
    const QByteArray rn = Fs(r);
    struct stat st;
    if (::fstatat(dir.fd, rn.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
    if (!S_ISREG(st.st_mode)) {
      SetForeignAside(dir.fd, dirPath, r, "not a regular file");
      continue;
    }
    const SFd fd{::openat(dir.fd, rn.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC)};
    if (fd.fd < 0) {
      if (errno == ELOOP) SetForeignAside(dir.fd, dirPath, r, "not a regular file");
      continue;
    }
    // A run that still lives holds its lock; a record already finished has no name left.
    if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.fd, &st) != 0 || st.st_nlink == 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
      SetForeignAside(dir.fd, dirPath, r, "not a file of its own");
      continue;
    }
    if (st.st_size > kMaxRecordBytes) {
      SetForeignAside(dir.fd, dirPath, r, "too large");
      continue;
    }
    QByteArray bytes;
    const int err = ReadAll(fd.fd, st.st_size, &bytes);
    if (err != 0) {
      if (all && why) *why = Tr("The record %1 cannot be read: %2").arg(dirPath + "/" + r, SystemReason(err));
      all = false;
      continue;
    }
    SRun run;
    if (!ParseRecord(bytes, &run)) {
      SetForeignAside(dir.fd, dirPath, r, "an entry that no run writes");
      continue;
    }
    bool done = true;
    if (run.committed) {
      DropOld(dir.fd, run);
    } else {
      QString one;
      done = RollBack(dir.fd, dirPath, run, &one);
      if (!done && all && why) *why = one;
    }
    SyncFolder(dir.fd);
    if (done) {
      ::unlinkat(dir.fd, rn.constData(), 0);
      SyncFolder(dir.fd);
    }
    all = all && done;
  }
  return all;
}

void CFilesAside::SetStepHook(void (*hook)()) { g_StepHook = hook; }

bool CopyReplacing(const QString& from, const QString& to, QString* why) {
  struct stat st;
  const SFd in{NmPlatform::OpenRegularFile(Fs(from).toStdString(), &st)};
  if (in.fd < 0) {
    *why = from + ": " + SystemReason(errno);
    return false;
  }
  NmPlatform::CReplaceFile out(Fs(to).toStdString());
  const auto failed = [&](int err) {
    *why = to + ": " + SystemReason(err ? err : EIO);
    return false;
  };
  if (!out.Ok()) return failed(errno);
  char buf[64 * 1024];
  // No more than the file held when it was opened.
  off_t left = st.st_size;
  while (left > 0) {
    const ssize_t n = ::read(in.fd, buf, size_t(std::min<off_t>(left, off_t(sizeof buf))));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = from + ": " + SystemReason(errno);
      return false;
    }
    if (n == 0) break;
    left -= n;
    errno = 0;
    if (!out.Write(buf, size_t(n))) return failed(errno ? errno : ENOSPC);
  }
  Step();
  errno = 0;
  return out.Commit() || failed(errno);
}

bool IsSameFile(const QString& a, const QString& b) {
  struct stat sa, sb;
  if (::stat(Fs(a).constData(), &sa) != 0) return false;
  if (::stat(Fs(b).constData(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace NmUtils
