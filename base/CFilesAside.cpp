#include "base/CFilesAside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/DbgGlobal.h"
#include "platform/PlatformFile.h"

namespace NmUtils {

namespace {

const char kRestoreName[] = "NmUtils::CFilesAside::Restore";
const char kRecordPrefix[] = ".files-aside.";

void (*g_StepHook)() = nullptr;

void Step() {
  if (g_StepHook) g_StepHook();
}

QString Tr(const char* text) { return QCoreApplication::translate("FilesAside", text); }

QByteArray Fs(const QString& path) { return QFile::encodeName(path); }

bool IsRegular(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

bool IsFileOrLink(const QString& path) {
  struct stat st;
  return ::lstat(Fs(path).constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

bool Missing(const QString& path) {
  struct stat st;
  return ::lstat(Fs(path).constData(), &st) != 0 && errno == ENOENT;
}

// Removes a file or a link; folders are left alone.
void RemoveFile(const QString& path) {
  if (IsFileOrLink(path)) ::unlink(Fs(path).constData());
}

void SyncFolder(const QString& dir) {
  if (!dir.isEmpty()) NmPlatform::SyncFolder(Fs(dir).toStdString());
}

void SyncFile(const QString& path) {
  const int fd = ::open(Fs(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A name beside path that nothing uses: path + ".old", else ".old1", ".old2", ...
QString FreshName(const QString& path) {
  for (int i = 0; i < 10000; ++i) {
    const QString name = path + ".old" + (i ? QString::number(i) : QString());
    if (Missing(name)) return name;
  }
  return QString();
}

// Renames without replacing what may stand at to; errno on failure.
int MoveNoReplace(const QString& from, const QString& to) {
  const QByteArray f = Fs(from), t = Fs(to);
  if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that flag.
  if (!Missing(to)) return EEXIST;
  return ::rename(f.constData(), t.constData()) == 0 ? 0 : errno;
}

QString MoveFailure(const QString& from, const QString& to, int err) {
  return Tr("The file %1 cannot be moved to %2: %3").arg(from, to, SystemReason(err));
}

// A run as its record lists it.
struct SRun {
  QStringList aside, asideName, fresh;
  bool committed = false;
};

// Partial files that a writer leaves beside a new file when it is killed: the audio library's
// "<name>.part" and the replace-file's "<name>.tmpXXXXXX".
QStringList PartialFiles(const QStringList& fresh) {
  QStringList found;
  QString listed;
  QStringList entries;
  for (const QString& path : fresh) {
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    if (dir != listed) {
      entries = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
      listed = dir;
    }
    const QString name = info.fileName();
    for (const QString& e : entries)
      if (e == name + ".part" || (e.size() == name.size() + 10 && e.startsWith(name + ".tmp")))
        found << dir + "/" + e;
  }
  return found;
}

// Removes the run's new and partial files and puts its old files back. Idempotent, so that a
// run killed while it restores is finished by the next Recover. False with why when a file
// stays aside.
bool RollBack(const SRun& run, QString* why) {
  for (const QString& path : run.fresh)
    if (!run.aside.contains(path)) RemoveFile(path);
  for (const QString& path : PartialFiles(run.fresh + run.aside)) RemoveFile(path);
  bool all = true;
  for (int i = 0; i < run.aside.size(); ++i) {
    const QString& path = run.aside[i];
    const QString& name = run.asideName[i];
    // Not moved yet, or already back.
    if (!IsFileOrLink(name)) continue;
    RemoveFile(path);
    if (::rename(Fs(name).constData(), Fs(path).constData()) != 0) {
      const int err = errno;
      if (all && why) *why = MoveFailure(name, path, err);
      all = false;
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Utl, 2, kRestoreName, "cannot put back %s\n", path.toUtf8().constData());
    }
  }
  return all;
}

void DropOld(const SRun& run) {
  for (const QString& name : run.asideName) {
    Step();
    RemoveFile(name);
  }
}

// Records name files of their own folder by name, others by their whole path.
QByteArray Encode(const QString& path, const QString& dir) {
  const QFileInfo info(path);
  const QString stored = info.absolutePath() == dir ? info.fileName() : info.absoluteFilePath();
  return stored.toUtf8().toPercentEncoding();
}

QString Decode(const QByteArray& field, const QString& dir) {
  const QString stored = QString::fromUtf8(QByteArray::fromPercentEncoding(field));
  return stored.contains('/') ? stored : dir + "/" + stored;
}

SRun ParseRecord(const QByteArray& bytes, const QString& dir) {
  SRun run;
  // A line cut short by a crash is not an entry.
  const int end = bytes.lastIndexOf('\n');
  if (end < 0) return run;
  for (const QByteArray& line : bytes.left(end).split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    if (f.size() == 3 && f[0] == "A") {
      run.aside << Decode(f[1], dir);
      run.asideName << Decode(f[2], dir);
    } else if (f.size() == 2 && f[0] == "N") {
      run.fresh << Decode(f[1], dir);
    } else if (f.size() == 1 && f[0] == "C") {
      run.committed = true;
    }
  }
  return run;
}

}  // namespace

QString SystemReason(int err) { return err ? QString::fromLocal8Bit(NmPlatform::SystemErrorText(err).c_str()) : QString(); }

CFilesAside::~CFilesAside() { Restore(); }

QString CFilesAside::AsideName(const QString& path) const {
  const int i = m_Aside.indexOf(path);
  return i < 0 ? QString() : m_AsideName[i];
}

bool CFilesAside::aOpenRecord(const QString& path) {
  if (m_Fd >= 0) return true;
  m_Dir = QFileInfo(path).absolutePath();
  for (int tries = 0; tries < 5; ++tries) {
    QByteArray name = Fs(m_Dir + "/" + kRecordPrefix + "XXXXXX");
    const int fd = ::mkostemp(name.data(), O_CLOEXEC | O_APPEND);
    if (fd < 0) {
      m_Error = Tr("The record of the files set aside cannot be made in %1: %2").arg(m_Dir, SystemReason(errno));
      return false;
    }
    // A Recover of another process may have taken it between the two calls.
    struct stat st;
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      m_Fd = fd;
      m_Record = QFile::decodeName(name);
      SyncFolder(m_Dir);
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
    ::unlink(Fs(m_Record).constData());
    SyncFolder(m_Dir);
  }
  ::close(m_Fd);
  m_Fd = -1;
  m_Record.clear();
}

bool CFilesAside::SetAside(const QString& path) {
  Step();
  if (!IsRegular(path) || m_Aside.contains(path)) return true;
  const QString name = FreshName(path);
  if (name.isEmpty()) {
    m_Error = MoveFailure(path, path + ".old", EEXIST);
    return false;
  }
  if (!aOpenRecord(path)) return false;
  if (!aAppend("A " + Encode(path, m_Dir) + " " + Encode(name, m_Dir) + "\n")) return false;
  const int err = MoveNoReplace(path, name);
  if (err != 0) {
    m_Error = MoveFailure(path, name, err);
    return false;
  }
  SyncFolder(m_Dir);
  m_Aside << path;
  m_AsideName << name;
  return true;
}

bool CFilesAside::AddNew(const QString& path) {
  Step();
  if (m_New.contains(path)) return true;
  if (!aOpenRecord(path)) return false;
  if (!aAppend("N " + Encode(path, m_Dir) + "\n")) return false;
  m_New << path;
  return true;
}

bool CFilesAside::Restore() {
  Step();
  SRun run;
  run.aside = m_Aside;
  run.asideName = m_AsideName;
  run.fresh = m_New;
  QString why;
  const bool all = RollBack(run, &why);
  if (!all) m_Error = why;
  SyncFolder(m_Dir);
  aCloseRecord(all);
  m_New.clear();
  m_Aside.clear();
  m_AsideName.clear();
  return all;
}

void CFilesAside::Commit() {
  Step();
  for (const QString& path : m_New) SyncFile(path);
  if (!m_Dir.isEmpty()) SyncFolder(m_Dir);
  SRun run;
  run.asideName = m_AsideName;
  if (m_Fd >= 0 && !m_AsideName.isEmpty() && !aAppend("C\n")) {
    // Without the mark the record itself goes first: the new files stay, the old ones may
    // be left under their aside names.
    aCloseRecord(true);
  }
  DropOld(run);
  aCloseRecord(true);
  m_New.clear();
  m_Aside.clear();
  m_AsideName.clear();
}

bool CFilesAside::Recover(const QString& folder, QString* why) {
  const QString dir = QFileInfo(folder).absoluteFilePath();
  const QStringList records =
      QDir(dir).entryList({QString(kRecordPrefix) + "*"}, QDir::Files | QDir::Hidden | QDir::System);
  bool all = true;
  for (const QString& r : records) {
    const QString path = dir + "/" + r;
    const int fd = ::open(Fs(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat st;
    // A run that still lives holds its lock; a record already finished has no name left.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    QFile in;
    QByteArray bytes;
    if (in.open(fd, QIODevice::ReadOnly)) bytes = in.readAll();
    in.close();
    const SRun run = ParseRecord(bytes, dir);
    bool done = true;
    if (run.committed) {
      DropOld(run);
    } else {
      QString one;
      done = RollBack(run, &one);
      if (!done && all && why) *why = one;
    }
    SyncFolder(dir);
    if (done) {
      ::unlink(Fs(path).constData());
      SyncFolder(dir);
    }
    all = all && done;
    ::close(fd);
  }
  return all;
}

void CFilesAside::SetStepHook(void (*hook)()) { g_StepHook = hook; }

bool CopyReplacing(const QString& from, const QString& to, QString* why) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) {
    *why = from + ": " + in.errorString();
    return false;
  }
  NmPlatform::CReplaceFile out(Fs(to).toStdString());
  const auto failed = [&](int err) {
    *why = to + ": " + SystemReason(err ? err : EIO);
    return false;
  };
  if (!out.Ok()) return failed(errno);
  char buf[64 * 1024];
  for (;;) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) {
      *why = from + ": " + in.errorString();
      return false;
    }
    if (n == 0) break;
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
