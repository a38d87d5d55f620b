#include "base/CFilesAside.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>

#include "base/DbgGlobal.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFolder.h"
#include "platform/PlatformRead.h"
#include "platform/PlatformReader.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"

namespace NmUtils {

namespace {

using NmPlatform::CFolderAt;
using NmPlatform::CLockedFile;

const char kRestoreName[] = "NmUtils::CFilesAside::Restore";
const char kRecoverName[] = "NmUtils::CFilesAside::Recover";
const char kRecordPrefix[] = ".files-aside.";
const char kForeignPrefix[] = ".foreign-files-aside.";
// A staged file: kStagePrefix, the run's six letters and digits, ".", its name; for a name whose
// stem (before its last dot) is longer than kMaxStagedStem bytes, the number of the stem in the
// run and the name's extension, so that the staged name and its writers' names fit the folder.
const char kStagePrefix[] = ".files-new.";
const int kRunIdLength = 6;
const int kMaxStagedStem = 160;
// No run of ours lists this much.
const int64_t kMaxRecordBytes = int64_t(1) << 20;
// The bytes of an old file's head and of its tail that its sample hash covers.
const int64_t kSampleBytes = 64 * 1024;
// The sample hash as a record holds it: SHA-256 in hexadecimal.
const int kSampleHexLength = 64;

void (*g_StepHook)() = nullptr;

void Step() {
  if (g_StepHook) g_StepHook();
}

QString Tr(const char* text) { return QCoreApplication::translate("FilesAside", text); }

std::string Fs(const QString& name) { return name.toUtf8().toStdString(); }
QString FromFs(const std::string& name) { return QString::fromUtf8(name.data(), int(name.size())); }

// Every call below takes a name of the folder open in dir and never follows a link at it.

// A file of any kind (a link, a FIFO, a device) stands at name; not a folder.
bool HoldsFile(const CFolderAt& dir, const QString& name) {
  const NmPlatform::EnEntry e = dir.Entry(Fs(name));
  return e == NmPlatform::kEntryFile || e == NmPlatform::kEntryOther;
}

bool Missing(const CFolderAt& dir, const QString& name) { return dir.Entry(Fs(name)) == NmPlatform::kEntryNone; }

// Six letters and digits for a fresh name.
QString RandomSuffix() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString out;
  for (int i = 0; i < 6; ++i) out += QChar(kChars[QRandomGenerator::global()->bounded(62)]);
  return out;
}

// A name beside name that nothing uses: name + ".old", else ".old1", ".old2", ...
QString FreshName(const CFolderAt& dir, const QString& name) {
  for (int i = 0; i < 10000; ++i) {
    const QString aside = name + ".old" + (i ? QString::number(i) : QString());
    if (Missing(dir, aside)) return aside;
  }
  return QString();
}

// Renames without replacing what may stand at to; 0 or the error.
int MoveNoReplace(const CFolderAt& dir, const QString& from, const QString& to) {
  return NmPlatform::MoveNoReplace(dir.Path() + "/" + Fs(from), dir.Path() + "/" + Fs(to));
}

QString MoveFailure(const QString& from, const QString& to, int err) {
  return Tr("The file %1 cannot be moved to %2: %3").arg(from, to, SystemReason(err));
}

QString FlushFailure(const QString& what, int err) {
  return Tr("%1 cannot be flushed to the disk: %2").arg(what, SystemReason(err));
}

// The entries of the folder whose names pass keep, by name; err, when given, receives the
// listing's error (nothing is found then) unless it holds one already.
template <typename Keep>
QStringList ListFolder(const CFolderAt& dir, Keep keep, int* err = nullptr) {
  QStringList found;
  int listed = 0;
  for (const std::string& n : dir.List(&listed)) {
    const QString name = FromFs(n);
    if (keep(name)) found << name;
  }
  if (err && !*err) *err = listed;
  return found;
}

QString UnreadFolder(const QString& folder, int err) {
  return Tr("The folder %1 cannot be read: %2").arg(folder, SystemReason(err));
}

// A run as its record lists it: names of the record's folder.
struct SRun {
  QStringList aside, asideName, fresh;
  QList<NmPlatform::SEntryId> asideId;  // what each old file was when moved; not there: unknown
  QList<QByteArray> asideHash;           // the sample hash of each when moved; empty: none
  QStringList staged, stagedName;        // the staged files' own names and staged names
  QStringList kept;  // second names of old content that stood there before the run
  bool committed = false;
};

// The part of a staged name before the file's own name: ".files-new.<run>.".
QString RunPrefixOf(const QString& stagedName, const QString& name) {
  return stagedName.left(stagedName.size() - name.size());
}

bool IsPartialOf(const QString& e, const QString& name, bool second);

// The entries that a run's staged files and their writers left (journals, locks, partial files):
// 0, or the error of the folder's listing (nothing removed then).
int RemoveStaged(const CFolderAt& dir, const SRun& run) {
  QStringList prefixes;
  for (int i = 0; i < run.staged.size(); ++i) {
    const QString prefix = RunPrefixOf(run.stagedName[i], run.staged[i]);
    if (!prefixes.contains(prefix)) prefixes << prefix;
  }
  if (prefixes.isEmpty()) return 0;
  // With them, what a writer killed earlier left beside a staged file's own name: no one's work.
  int err = 0;
  const QStringList left = ListFolder(dir, [&](const QString& e) {
    for (const QString& p : prefixes)
      if (e.startsWith(p)) return true;
    for (const QString& name : run.staged)
      if (IsPartialOf(e, name, false)) return true;
    return false;
  }, &err);
  for (const QString& e : left)
    if (dir.RemoveIdleLock(Fs(e)) != 0) dir.Remove(Fs(e));
  return err;
}

// The hash of the head and the tail of the regular file at name, which is size bytes long: 0, or
// the error (ESTALE for another size). Of a file no longer than two samples, every byte.
int SampleHash(const CFolderAt& dir, const QString& name, int64_t size, QByteArray* hash) {
  NmPlatform::CRegularFileReader file;
  if (const int err = file.Open(dir.Path() + "/" + Fs(name))) return err;
  if (file.Size() != size) return ESTALE;
  const int64_t head = std::min(size, kSampleBytes), tail = std::min(size - head, kSampleBytes);
  QByteArray bytes(int(head + tail), '\0');
  if (const int err = file.ReadAt(0, bytes.data(), size_t(head))) return err;
  if (const int err = file.ReadAt(size - tail, bytes.data() + head, size_t(tail))) return err;
  *hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
  return 0;
}

// Whether the old file of run entry i is still the one the record named: its size and
// modification time to the nanosecond (neither a rename nor a copy of the folder that keeps times
// changes them on most file systems; a write, or another file put at the name, does), or, where
// the rename moved the times (a FUSE FAT mount), its size and the hash of its head and tail. The
// device and inode the record also holds are not compared: a folder copied back from elsewhere
// keeps the file but not them. A record without them names any file. A file that cannot be read
// to tell is taken for changed.
bool Unchanged(const CFolderAt& dir, const SRun& run, int i) {
  const NmPlatform::SEntryId& was = run.asideId[i];
  if (!was.there) return true;
  const QString& aside = run.asideName[i];
  NmPlatform::SEntryId now;
  if (NmPlatform::EntryIdOf(dir.Path() + "/" + Fs(aside), &now) != 0 || !now.there) return false;
  if (now.size != was.size) return false;
  if (now.times[0] == was.times[0] && now.times[1] == was.times[1]) return true;
  const QByteArray& hash = run.asideHash[i];
  if (hash.isEmpty() || dir.Entry(Fs(aside)) != NmPlatform::kEntryFile) return false;
  QByteArray found;
  if (const int err = SampleHash(dir, aside, now.size, &found)) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Utl, 2, kRecoverName, "%s/%s cannot be read to compare: %s\n",
           dir.Path().c_str(), aside.toUtf8().constData(), SystemReason(err).toUtf8().constData());
    return false;
  }
  return found == hash;
}

// What a writer leaves beside a file of name when it is killed: the audio library's
// "<name>.part" and a replace-file's "<head>.tmpXXXXXX". With second too: the second names that
// a set of saves gives the old content ("<head>.tmpXXXXXX.old").
bool IsPartialOf(const QString& e, const QString& name, bool second) {
  if (e == name + ".part") return true;
  const std::string entry = Fs(e), base = Fs(name);
  if (NmPlatform::CSaveJournal::IsTempName(entry, base)) return true;
  return second && entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".old") == 0 &&
         NmPlatform::CSaveJournal::IsTempName(entry.substr(0, entry.size() - 4), base);
}

bool IsSecondNameOf(const QString& e, const QString& name) {
  return IsPartialOf(e, name, true) && !IsPartialOf(e, name, false);
}

// Removes the run's new files and what their writers left, and puts its old files back.
// Idempotent, so that a run killed while it restores is finished by the next Recover. False with
// why when a file stays aside, or when the folder could not be listed (what its writers left may
// stay; *listErr, when given, receives that error).
// With own (the run's process gives it up), whatever stands at the name of a moved file is the
// run's; otherwise only a new file the record names there is.
bool RollBack(const CFolderAt& dir, const QString& folder, const SRun& run, bool own, QString* why,
              int* listErr = nullptr) {
  int unlisted = 0;
  const QStringList names = run.fresh + run.aside;
  // What a save of a new file left: its journal, its lock file, and the second names of the
  // file it replaced, except those that stood there before the run began.
  const auto secondOf = [&](const QString& e) {
    for (const QString& name : run.fresh)
      if (IsSecondNameOf(e, name)) return true;
    return false;
  };
  const QStringList seconds =
      ListFolder(dir, [&](const QString& e) { return !run.kept.contains(e) && secondOf(e); }, &unlisted);
  for (const QString& e : seconds) dir.Remove(Fs(e));
  for (const QString& name : run.fresh) {
    if (!run.aside.contains(name)) dir.Remove(Fs(name));
    dir.Remove(Fs(name + ".journal"));
    dir.RemoveIdleLock(Fs(name + ".lock"));
  }
  const QStringList partial = ListFolder(dir, [&](const QString& e) {
    for (const QString& name : names)
      if (IsPartialOf(e, name, false)) return true;
    return false;
  }, &unlisted);
  for (const QString& name : partial) dir.Remove(Fs(name));
  if (const int err = RemoveStaged(dir, run))
    if (!unlisted) unlisted = err;
  bool all = true;
  if (unlisted) {
    all = false;
    if (why) *why = UnreadFolder(folder, unlisted);
    if (listErr) *listErr = unlisted;
  }
  for (int i = 0; i < run.aside.size(); ++i) {
    const QString& name = run.aside[i];
    const QString& aside = run.asideName[i];
    // Not moved yet, or already back.
    if (!HoldsFile(dir, aside)) continue;
    int err = 0;
    // A name the run staged its file for holds nothing of the run once that file is back under
    // its staged name: what stands there is another's.
    if (run.fresh.contains(name) || (own && !run.staged.contains(name))) {
      // A new file written in place of the old one.
      dir.Remove(Fs(name));
      err = dir.Rename(Fs(aside), Fs(name));
    } else {
      // Nothing of the run stands at the name: what does is no one's to remove.
      err = MoveNoReplace(dir, aside, name);
    }
    if (err) {
      if (all && why) *why = MoveFailure(folder + "/" + aside, folder + "/" + name, err);
      all = false;
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Utl, 2, kRestoreName, "cannot put back %s/%s\n",
             folder.toUtf8().constData(), name.toUtf8().constData());
    }
  }
  return all;
}

// Removes the old files of a committed run that are still what the record named (one that
// changed since is kept under its aside name, and logged): 0, or the first error.
int DropOld(const CFolderAt& dir, const SRun& run) {
  int first = 0;
  for (int i = 0; i < run.asideName.size(); ++i) {
    Step();
    const QString& aside = run.asideName[i];
    if (!HoldsFile(dir, aside)) continue;
    if (!Unchanged(dir, run, i)) {
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Utl, 2, kRecoverName,
             "%s/%s changed after it was set aside: it is kept\n", dir.Path().c_str(), aside.toUtf8().constData());
      continue;
    }
    const int err = dir.Remove(Fs(aside));
    if (err && !first) first = err;
  }
  return first;
}

// Gives each staged file of a committed run its own name; an entry that stands there is kept and
// the staged file waits. 0, or the first error with the file in why.
int PlaceStaged(const CFolderAt& dir, const QString& folder, const SRun& run, int count, QString* why) {
  int first = 0;
  for (int i = 0; i < count; ++i) {
    if (!HoldsFile(dir, run.stagedName[i])) continue;
    Step();
    const int err = MoveNoReplace(dir, run.stagedName[i], run.staged[i]);
    if (err && !first) {
      first = err;
      if (why) *why = MoveFailure(folder + "/" + run.stagedName[i], folder + "/" + run.staged[i], err);
    }
  }
  return first;
}

QByteArray Encode(const QString& name) { return name.toUtf8().toPercentEncoding(); }

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A file's own name in its folder; never one of the records or a staged name.
bool IsBareName(const QString& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar(0)) &&
         !name.startsWith(kRecordPrefix) && !name.startsWith(kForeignPrefix) && !name.startsWith(kStagePrefix);
}

bool IsRunIdChar(QChar c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The stem of a name (before its last dot, not a leading one) and its extension (from that dot).
QString StemOf(const QString& name) {
  const int dot = name.lastIndexOf('.');
  return dot > 0 ? name.left(dot) : name;
}

bool IsLongStem(const QString& name) { return StemOf(name).toUtf8().size() > kMaxStagedStem; }

// The staged name of name in some run: ".files-new.<six letters and digits>.<name>", or for a
// long stem ".files-new.<six letters and digits>.<number><extension>".
bool IsStagedNameOf(const QString& staged, const QString& name) {
  const QString head = kStagePrefix;
  const int len = head.size() + kRunIdLength + 1;
  if (staged.size() <= len || !staged.startsWith(head) || staged[len - 1] != '.') return false;
  for (int i = head.size(); i < len - 1; ++i)
    if (!IsRunIdChar(staged[i])) return false;
  const QString rest = staged.mid(len);
  if (!IsLongStem(name)) return rest == name;
  const QString ext = name.mid(StemOf(name).size());
  if (!rest.endsWith(ext)) return false;
  const QString number = rest.left(rest.size() - ext.size());
  if (number.isEmpty() || number.size() > 6) return false;
  for (const QChar c : number)
    if (c < '0' || c > '9') return false;
  return true;
}

// A field as Encode writes it, holding a bare name (or, with staged, a staged name); false for
// anything else.
bool Decode(const QByteArray& field, QString* name, bool staged = false) {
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
  if (name->toUtf8() != bytes) return false;
  return staged ? name->startsWith(kStagePrefix) && !name->contains('/') && !name->contains(QChar(0))
                : IsBareName(*name);
}

QByteArray EncodeId(const NmPlatform::SEntryId& id) {
  return " " + QByteArray::number(qulonglong(id.dev)) + " " + QByteArray::number(qulonglong(id.ino)) + " " +
         QByteArray::number(qlonglong(id.size)) + " " + QByteArray::number(qlonglong(id.times[0])) + " " +
         QByteArray::number(qlonglong(id.times[1]));
}

// A sample hash as SampleHash gives it.
bool IsSampleHash(const QByteArray& field) {
  if (field.size() != kSampleHexLength) return false;
  for (const char c : field)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Five decimal fields as EncodeId writes them.
bool DecodeId(const QList<QByteArray>& f, int from, NmPlatform::SEntryId* id) {
  bool ok[5];
  id->dev = f[from].toULongLong(&ok[0]);
  id->ino = f[from + 1].toULongLong(&ok[1]);
  id->size = f[from + 2].toLongLong(&ok[2]);
  id->times[0] = f[from + 3].toLongLong(&ok[3]);
  id->times[1] = f[from + 4].toLongLong(&ok[4]);
  id->there = true;
  return ok[0] && ok[1] && ok[2] && ok[3] && ok[4] && id->size >= 0;
}

// The names FreshName gives the file of name: "<name>.old", "<name>.old<digits>".
bool IsAsideNameOf(const QString& aside, const QString& name) {
  const QString stem = name + ".old";
  if (!aside.startsWith(stem)) return false;
  for (int i = stem.size(); i < aside.size(); ++i)
    if (aside[i] < '0' || aside[i] > '9') return false;
  return true;
}

// False when the bytes are not a record of ours: then nothing of run may be used. "C" marks the
// run committed; "B" after it takes the mark back (a commit whose mark did not reach the disk
// for sure, given up).
bool ParseRecord(const QByteArray& bytes, SRun* run) {
  // A line cut short by a crash is not an entry.
  const int end = bytes.lastIndexOf('\n');
  if (end < 0) return true;
  for (const QByteArray& line : bytes.left(end).split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    QString name, aside;
    if ((f.size() == 3 || f.size() == 8 || f.size() == 9) && f[0] == "A") {
      // Records of older runs name the old file without its identity, or without its hash (as
      // a run does whose file could not be read for it).
      NmPlatform::SEntryId id;
      if (!Decode(f[1], &name) || !Decode(f[2], &aside) || !IsAsideNameOf(aside, name)) return false;
      if (f.size() >= 8 && !DecodeId(f, 3, &id)) return false;
      if (f.size() == 9 && !IsSampleHash(f[8])) return false;
      run->aside << name;
      run->asideName << aside;
      run->asideId << id;
      run->asideHash << (f.size() == 9 ? f[8] : QByteArray());
    } else if (f.size() == 3 && f[0] == "T") {
      if (!Decode(f[1], &name) || !Decode(f[2], &aside, true) || !IsStagedNameOf(aside, name)) return false;
      run->staged << name;
      run->stagedName << aside;
    } else if (f.size() == 2 && f[0] == "N") {
      if (!Decode(f[1], &name)) return false;
      run->fresh << name;
    } else if (f.size() == 3 && f[0] == "K") {
      if (!Decode(f[1], &name) || !Decode(f[2], &aside) || !IsSecondNameOf(aside, name)) return false;
      run->kept << aside;
    } else if (f.size() == 1 && f[0] == "C") {
      run->committed = true;
    } else if (f.size() == 1 && f[0] == "B") {
      run->committed = false;
    } else {
      return false;
    }
  }
  return true;
}

// Moves a record that this class did not write to a name that no Recover reads, and says so.
void SetForeignAside(const CFolderAt& dir, const QString& folder, const QString& record, const char* why) {
  int err = EEXIST;
  QString to;
  for (int tries = 0; tries < 100 && err == EEXIST; ++tries) {
    to = kForeignPrefix + RandomSuffix();
    err = MoveNoReplace(dir, record, to);
  }
  if (err == 0) err = dir.Sync();
  if (err == 0) {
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

// The absolute, clean form of path, and its folder and name.
QString AbsolutePath(const QString& path) {
  if (path.startsWith('/')) return QDir::cleanPath(path);
  return QDir::cleanPath(FromFs(NmPlatform::GetCurrentDir()) + "/" + path);
}

QString NameOf(const QString& path) {
  const int slash = path.lastIndexOf('/');
  return slash < 0 ? path : path.mid(slash + 1);
}

QString FolderOfPath(const QString& path) {
  const QString abs = AbsolutePath(path);
  const int slash = abs.lastIndexOf('/');
  return slash <= 0 ? QString("/") : abs.left(slash);
}

}  // namespace

QString SystemReason(int err) { return err ? QString::fromLocal8Bit(NmPlatform::SystemErrorText(err).c_str()) : QString(); }

CFilesAside::CFilesAside() : m_Rec(new CLockedFile) {}

CFilesAside::~CFilesAside() { Restore(); }

QString CFilesAside::AsideName(const QString& path) const {
  const int i = m_Aside.indexOf(path);
  return i < 0 ? QString() : m_AsideName[i];
}

// Opens the folder of path (unless it is open) and gives path's name in it: 0, or the error with
// Error() (EXDEV for a file of another folder than the recorded ones, EINVAL for a path that
// names no file of a folder, ENOENT or ENOTDIR when the folder is not there).
int CFilesAside::aUseFolder(const QString& path, QString* name) {
  const QString dir = FolderOfPath(path);
  *name = NameOf(path);
  if (!IsBareName(*name)) {
    m_Error = Tr("The file %1 cannot be set aside: %2").arg(path, SystemReason(EINVAL));
    return EINVAL;
  }
  if (m_Folder && dir == m_Dir) return 0;
  if (m_Rec->Open() || !m_Claims.empty()) {
    m_Error = Tr("The file %1 is not in the folder %2 of the files set aside.").arg(path, m_Dir);
    return EXDEV;
  }
  aReleaseFolder();
  std::unique_ptr<CFolderAt> folder(new CFolderAt(Fs(dir)));
  if (!folder->Ok()) {
    const int err = folder->Error();
    m_Error = Tr("The folder %1 cannot be opened: %2").arg(dir, SystemReason(err));
    return err;
  }
  m_Folder = std::move(folder);
  m_Dir = dir;
  return 0;
}

void CFilesAside::aReleaseFolder() {
  m_Folder.reset();
  m_Dir.clear();
}

bool CFilesAside::aOpenRecord() {
  if (m_Rec->Open()) return true;
  for (int tries = 0; tries < 5; ++tries) {
    const QString name = kRecordPrefix + RandomSuffix();
    const int err = m_Rec->Create(*m_Folder, Fs(name));
    // Taken by another name, or by a Recover of another process before the lock was had.
    if (err == EEXIST || err == EAGAIN) continue;
    if (err != 0) {
      m_Error = Tr("The record of the files set aside cannot be made in %1: %2").arg(m_Dir, SystemReason(err));
      return false;
    }
    const int synced = m_Folder->Sync();
    if (synced != 0) {
      m_Rec->Close();
      m_Folder->Remove(Fs(name));
      m_Error = FlushFailure(m_Dir, synced);
      return false;
    }
    m_RecordName = name;
    m_Record = m_Dir + "/" + name;
    return true;
  }
  m_Error = Tr("The record of the files set aside cannot be made in %1.").arg(m_Dir);
  return false;
}

bool CFilesAside::aAppend(const QByteArray& line) {
  if (const int err = m_Rec->Append(line.toStdString())) {
    // Told by its folder: the record has a name of the run.
    m_Error = Tr("The record of the files set aside cannot be written in %1: %2").arg(m_Dir, SystemReason(err));
    return false;
  }
  return true;
}

void CFilesAside::aCloseRecord(bool remove) {
  if (!m_Rec->Open()) return;
  // The removal needs no flush: a record that comes back finds nothing left to do.
  if (remove) m_Folder->Remove(Fs(m_RecordName));
  m_Rec->Close();
  m_Record.clear();
  m_RecordName.clear();
}

void CFilesAside::aForget() {
  m_New.clear();
  m_Aside.clear();
  m_AsideName.clear();
  m_AsideId.clear();
  m_AsideHash.clear();
  m_Staged.clear();
  m_StagedName.clear();
  m_Placed.clear();
  m_RunId.clear();
  m_LongStems.clear();
  m_Kept.clear();
  m_MarkTried = false;
  // The run's names are free once nothing of it is left to do.
  m_Claims.clear();
  m_Claimed.clear();
  aReleaseFolder();
}

// Second names of old content that a save of name left before the run: they stay through it.
QByteArray CFilesAside::aKeptLines(const QString& name) {
  QByteArray lines;
  for (const QString& e : ListFolder(*m_Folder, [&](const QString& e) { return IsSecondNameOf(e, name); }))
    if (!m_Kept.contains(e)) {
      lines += "K " + Encode(name) + " " + Encode(e) + "\n";
      m_Kept << e;
    }
  return lines;
}

bool CFilesAside::SetAside(const QString& path) {
  Step();
  if (m_Aside.contains(path)) return true;
  // A staged name of a run that has not made its file yet: nothing to set aside (a writer of the
  // run's files may set aside what it replaces).
  if (NameOf(path).startsWith(kStagePrefix) && !NmPlatform::EntryExists(Fs(path))) return true;
  QString name;
  const int used = aUseFolder(path, &name);
  // No folder, so nothing stands there.
  if (used == ENOENT || used == ENOTDIR) return true;
  if (used != 0) return false;
  int seen = 0;
  const NmPlatform::EnEntry type = m_Folder->Entry(Fs(name), &seen);
  if (type == NmPlatform::kEntryNone || type == NmPlatform::kEntryFolder) return true;
  if (type == NmPlatform::kEntryUnknown) {
    m_Error = Tr("The file %1 cannot be set aside: %2").arg(path, SystemReason(seen));
    return false;
  }
  const QString aside = FreshName(*m_Folder, name);
  if (aside.isEmpty()) {
    m_Error = MoveFailure(path, path + ".old", EEXIST);
    return false;
  }
  const QString asidePath = path + aside.mid(name.size());
  // What is moved, so that a recovery after the commit removes it only while it is that file.
  NmPlatform::SEntryId id;
  if (const int err = NmPlatform::EntryIdOf(m_Folder->Path() + "/" + Fs(name), &id)) {
    m_Error = Tr("The file %1 cannot be set aside: %2").arg(path, SystemReason(err));
    return false;
  }
  if (!id.there) return true;
  // With what a rename keeps where it moves the times; without it, when it cannot be read.
  QByteArray hash;
  if (type == NmPlatform::kEntryFile) {
    if (const int err = SampleHash(*m_Folder, name, id.size, &hash)) {
      hash.clear();
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Utl, 2, "NmUtils::CFilesAside::SetAside",
             "%s cannot be read for its hash: %s\n", path.toUtf8().constData(), SystemReason(err).toUtf8().constData());
    }
  }
  if (!aOpenRecord()) return false;
  // Second names of old content that a save of this name left before the run stay through it.
  const QByteArray hashField = hash.isEmpty() ? QByteArray() : " " + hash;
  if (!aAppend(aKeptLines(name) + "A " + Encode(name) + " " + Encode(aside) + EncodeId(id) + hashField + "\n"))
    return false;
  const int err = MoveNoReplace(*m_Folder, name, aside);
  if (err != 0) {
    m_Error = MoveFailure(path, asidePath, err);
    return false;
  }
  m_Aside << path;
  m_AsideName << asidePath;
  m_AsideId << id;
  m_AsideHash << hash;
  if (const int synced = m_Folder->Sync()) {
    m_Error = FlushFailure(m_Dir, synced);
    return false;
  }
  return true;
}

bool CFilesAside::AddNew(const QString& path) {
  Step();
  if (m_New.contains(path)) return true;
  QString name;
  if (aUseFolder(path, &name) != 0) return false;
  if (!aOpenRecord()) return false;
  if (!aAppend(aKeptLines(name) + "N " + Encode(name) + "\n")) return false;
  m_New << path;
  return true;
}

QString CFilesAside::Stage(const QString& path) {
  Step();
  const int known = m_Staged.indexOf(path);
  if (known >= 0) return m_Dir + "/" + m_StagedName[known];
  QString name;
  if (aUseFolder(path, &name) != 0) return QString();
  if (!aOpenRecord()) return QString();
  // A run's part of the names that no entry of the folder uses yet.
  for (int tries = 0; m_RunId.isEmpty() && tries < 100; ++tries) {
    const QString id = RandomSuffix();
    const QString prefix = kStagePrefix + id + ".";
    if (ListFolder(*m_Folder, [&](const QString& e) { return e.startsWith(prefix); }).isEmpty()) m_RunId = id;
  }
  if (m_RunId.isEmpty()) {
    m_Error = Tr("No staged name is free in %1.").arg(m_Dir);
    return QString();
  }
  QString staged = kStagePrefix + m_RunId + ".";
  if (IsLongStem(name)) {
    // Each file of one stem gets the same staged stem, as a writer that adds extensions needs.
    const QString stem = StemOf(name);
    if (!m_LongStems.contains(stem)) m_LongStems << stem;
    staged += QString::number(m_LongStems.indexOf(stem)) + name.mid(stem.size());
  } else {
    staged += name;
  }
  if (!aAppend("T " + Encode(name) + " " + Encode(staged) + "\n")) return QString();
  m_Staged << path;
  m_StagedName << staged;
  return m_Dir + "/" + staged;
}

bool CFilesAside::IsRunName(const QString& name) {
  return name.startsWith(kStagePrefix) || name.startsWith(kRecordPrefix) || name.startsWith(kForeignPrefix) ||
         name.startsWith(NmPlatform::CSaveLock::kRunPrefix);
}

bool CFilesAside::Claim(const QString& base) {
  m_Busy = false;
  QString name;
  if (m_Claimed.contains(base)) return true;
  if (aUseFolder(base, &name) != 0) return false;
  std::unique_ptr<NmPlatform::CSaveLock> lock(
      new NmPlatform::CSaveLock(NmPlatform::CSaveLock::RunKey(m_Folder->Path(), Fs(name)), 0));
  if (!lock->Held()) {
    m_Busy = lock->Error() == EWOULDBLOCK;
    m_Error = m_Busy ? Tr("Another run is making the courseware %1 in %2 now.").arg(name, m_Dir)
                     : Tr("The courseware %1 cannot be locked in %2: %3").arg(name, m_Dir, SystemReason(lock->Error()));
    return false;
  }
  m_Claims.push_back(std::move(lock));
  m_Claimed << base;
  return true;
}

namespace {

// The runs that the records of dir list, read in place: nothing is locked, moved or written.
// A record that cannot be read or is not one of ours shows nothing.
QList<SRun> ReadRuns(const CFolderAt& dir) {
  QList<SRun> runs;
  for (const QString& r : ListFolder(dir, [](const QString& n) { return n.startsWith(kRecordPrefix); })) {
    if (dir.Entry(Fs(r)) != NmPlatform::kEntryFile) continue;
    std::string text;
    if (NmPlatform::ReadRegularFile(dir.Path() + "/" + Fs(r), kMaxRecordBytes, &text) != 0) continue;
    SRun run;
    if (ParseRecord(QByteArray::fromStdString(text), &run)) runs << run;
  }
  return runs;
}

// The name to read for the file of name by the runs of dir; empty when they show none.
QString ShownName(const CFolderAt& dir, const QList<SRun>& runs, const QString& name) {
  for (const SRun& run : runs) {
    if (run.committed) {
      const int i = run.staged.indexOf(name);
      if (i >= 0 && HoldsFile(dir, run.stagedName[i]) && Missing(dir, name)) return run.stagedName[i];
    } else {
      const int i = run.aside.indexOf(name);
      if (i >= 0 && HoldsFile(dir, run.asideName[i]) && (Missing(dir, name) || run.fresh.contains(name)))
        return run.asideName[i];
    }
  }
  return QString();
}

}  // namespace

QString CFilesAside::OwnPath(const QString& path) {
  const QString name = NameOf(path);
  if (!name.startsWith(kStagePrefix)) return path;
  const QString folder = FolderOfPath(path);
  const CFolderAt dir(Fs(folder));
  if (dir.Ok()) {
    for (const SRun& run : ReadRuns(dir)) {
      const int i = run.stagedName.indexOf(name);
      if (i >= 0) return path.left(path.size() - name.size()) + run.staged[i];
    }
  }
  // No record names it: the name after the run's part.
  const int len = QString(kStagePrefix).size() + kRunIdLength + 1;
  return name.size() > len ? path.left(path.size() - name.size()) + name.mid(len) : path;
}

QString CFilesAside::NameToRead(const QString& folder, const QString& name) {
  const CFolderAt dir(Fs(AbsolutePath(folder)));
  if (!dir.Ok()) return name;
  const QString shown = ShownName(dir, ReadRuns(dir), name);
  return shown.isEmpty() ? name : shown;
}

QStringList CFilesAside::NamesShown(const QString& folder) {
  QStringList out;
  const CFolderAt dir(Fs(AbsolutePath(folder)));
  if (!dir.Ok()) return out;
  const QList<SRun> runs = ReadRuns(dir);
  for (const SRun& run : runs)
    for (const QString& name : run.committed ? run.staged : run.aside)
      if (!out.contains(name) && Missing(dir, name) && !ShownName(dir, runs, name).isEmpty()) out << name;
  out.sort();
  return out;
}

bool CFilesAside::InLiveRun(const QString& folder, const QString& name) {
  const CFolderAt dir(Fs(AbsolutePath(folder)));
  if (!dir.Ok()) return false;
  for (const QString& r : ListFolder(dir, [](const QString& n) { return n.startsWith(kRecordPrefix); })) {
    CLockedFile rec;
    std::string text;
    int err = 0;
    if (rec.Take(dir, Fs(r), kMaxRecordBytes, &text, &err) != CLockedFile::kBusy) continue;
    // Its holder appends to it: what is on the disk so far.
    if (NmPlatform::ReadRegularFile(dir.Path() + "/" + Fs(r), kMaxRecordBytes, &text) != 0) continue;
    SRun run;
    if (ParseRecord(QByteArray::fromStdString(text), &run) &&
        (run.aside.contains(name) || run.fresh.contains(name) || run.staged.contains(name)))
      return true;
  }
  return false;
}

// The staged files that a commit renamed go back to their staged names, so that a run that is
// given up has nothing at the names of its files.
void CFilesAside::aTakeBackPlaced() {
  for (int k = m_Placed.size() - 1; k >= 0; --k) {
    const int i = m_Placed[k];
    Step();
    if (const int err = MoveNoReplace(*m_Folder, NameOf(m_Staged[i]), m_StagedName[i]))
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Utl, 2, kRestoreName, "cannot take back %s: %s\n",
             m_Staged[i].toUtf8().constData(), SystemReason(err).toUtf8().constData());
  }
  m_Placed.clear();
}

namespace {

QStringList Names(const QStringList& paths) {
  QStringList names;
  for (const QString& p : paths) names << NameOf(p);
  return names;
}

}  // namespace

bool CFilesAside::Restore() {
  Step();
  bool all = true;
  if (m_Folder && (m_Rec->Open() || !IsEmpty())) {
    // A commit mark that may have reached the disk is taken back first; while that cannot be
    // written, nothing moves, and Recover goes by what the record holds.
    aTakeBackPlaced();
    if (m_MarkTried && m_Rec->Open() && !aAppend("B\n")) {
      aCloseRecord(false);
      aForget();
      return false;
    }
    SRun run;
    run.aside = Names(m_Aside);
    run.asideName = Names(m_AsideName);
    run.fresh = Names(m_New);
    run.staged = Names(m_Staged);
    run.stagedName = m_StagedName;
    run.kept = m_Kept;
    QString why;
    all = RollBack(*m_Folder, m_Dir, run, true, &why);
    if (!all) m_Error = why;
    if (const int err = m_Folder->Sync()) {
      if (all) m_Error = FlushFailure(m_Dir, err);
      all = false;
    }
  }
  aCloseRecord(all);
  aForget();
  return all;
}

bool CFilesAside::Commit() {
  Step();
  if (!m_Folder) {
    aForget();
    return true;
  }
  // The new files and their names reach the disk before the old ones may go.
  const QStringList toFlush = Names(m_New) + m_StagedName;
  for (int i = 0; i < toFlush.size(); ++i) {
    const int err = m_Folder->SyncFile(Fs(toFlush[i]));
    // A new file that was never made, or is no file of its own to flush, has nothing to lose.
    if (err && err != ENOENT && err != EINVAL) {
      // A staged file is told by the name it is to get.
      const int staged = i - m_New.size();
      m_Error = FlushFailure(staged >= 0 ? m_Staged[staged] : m_Dir + "/" + toFlush[i], err);
      return false;
    }
  }
  if (const int err = m_Folder->Sync()) {
    m_Error = FlushFailure(m_Dir, err);
    return false;
  }
  // Every name a staged file gets is free: the run set aside what stood there.
  for (int i = 0; i < m_Staged.size(); ++i) {
    if (HoldsFile(*m_Folder, m_StagedName[i]) && !Missing(*m_Folder, NameOf(m_Staged[i]))) {
      m_Error = Tr("The file %1 cannot be put in place: %2").arg(m_Staged[i], SystemReason(EEXIST));
      return false;
    }
  }
  bool dropped = true;
  if (m_Rec->Open() && (!m_AsideName.isEmpty() || !m_Staged.isEmpty())) {
    m_MarkTried = true;
    if (!aAppend("C\n")) return false;
    // Committed: the staged files take their names; what a crash leaves of it, Recover finishes.
    SRun run;
    run.staged = Names(m_Staged);
    run.stagedName = m_StagedName;
    for (int i = 0; i < m_Staged.size(); ++i) {
      // A staged file that its writer did not make has nothing to place.
      if (!HoldsFile(*m_Folder, m_StagedName[i])) continue;
      Step();
      if (const int err = MoveNoReplace(*m_Folder, m_StagedName[i], run.staged[i])) {
        m_Error = Tr("The file %1 cannot be put in place: %2").arg(m_Staged[i], SystemReason(err));
        return false;
      }
      m_Placed << i;
    }
    if (const int err = m_Folder->Sync()) {
      m_Error = FlushFailure(m_Dir, err);
      return false;
    }
    // What a sweep could not list, and what is left of the old files, stay in the record for
    // Recover.
    int err = RemoveStaged(*m_Folder, run);
    run.asideName = Names(m_AsideName);
    run.asideId = m_AsideId;
    run.asideHash = m_AsideHash;
    if (const int old = DropOld(*m_Folder, run))
      if (!err) err = old;
    if (!err) err = m_Folder->Sync();
    if (err) {
      dropped = false;
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Utl, 2, "NmUtils::CFilesAside::Commit",
             "the old files in %s are left to the next recovery: %s\n", m_Dir.toUtf8().constData(),
             SystemReason(err).toUtf8().constData());
    }
  }
  aCloseRecord(dropped);
  aForget();
  return true;
}

bool CFilesAside::Recover(const QString& folder, QString* why, int* unreadErr) {
  if (unreadErr) *unreadErr = 0;
  const QString dirPath = AbsolutePath(folder);
  const CFolderAt dir(Fs(dirPath));
  // No folder, no record.
  if (!dir.Ok() && (dir.Error() == ENOENT || dir.Error() == ENOTDIR)) return true;
  int listed = dir.Ok() ? 0 : dir.Error();
  const auto runLock = [](const QString& name) {
    return name.startsWith(NmPlatform::CSaveLock::kRunPrefix) && name.endsWith(".lock");
  };
  QStringList records = dir.Ok() ? ListFolder(dir, [&](const QString& name) {
    return name.startsWith(kRecordPrefix) || runLock(name);
  }, &listed) : QStringList();
  QStringList locks;
  for (int i = records.size() - 1; i >= 0; --i)
    if (runLock(records[i])) locks.prepend(records.takeAt(i));
  if (listed) {
    // Not a folder without records: what it holds is not known.
    if (why) *why = UnreadFolder(dirPath, listed);
    if (unreadErr) *unreadErr = listed;
    return false;
  }
  bool all = true;
  for (const QString& r : records) {
    CLockedFile rec;
    std::string text;
    int err = 0;
    switch (rec.Take(dir, Fs(r), kMaxRecordBytes, &text, &err)) {
      case CLockedFile::kTaken: break;
      // A run that still lives holds its lock; a record already finished has no name left.
      case CLockedFile::kGone:
      case CLockedFile::kBusy: continue;
      case CLockedFile::kNotRegular: SetForeignAside(dir, dirPath, r, "not a regular file"); continue;
      case CLockedFile::kShared: SetForeignAside(dir, dirPath, r, "not a file of its own"); continue;
      case CLockedFile::kTooLarge: SetForeignAside(dir, dirPath, r, "too large"); continue;
      case CLockedFile::kFailed:
        if (all && why) *why = Tr("The record %1 cannot be read: %2").arg(dirPath + "/" + r, SystemReason(err));
        if (unreadErr && !*unreadErr) *unreadErr = err ? err : EIO;
        all = false;
        continue;
    }
    SRun run;
    if (!ParseRecord(QByteArray::fromStdString(text), &run)) {
      SetForeignAside(dir, dirPath, r, "an entry that no run writes");
      continue;
    }
    bool done = true;
    QString one;
    if (run.committed) {
      if (PlaceStaged(dir, dirPath, run, run.staged.size(), &one) != 0) {
        done = false;
      } else {
        const int swept = RemoveStaged(dir, run);
        const int dropped = DropOld(dir, run);
        if (swept) {
          one = UnreadFolder(dirPath, swept);
          if (unreadErr && !*unreadErr) *unreadErr = swept;
          done = false;
        } else if (dropped) {
          one = Tr("The old files of %1 cannot be removed: %2").arg(dirPath, SystemReason(dropped));
          done = false;
        }
      }
    } else {
      int swept = 0;
      done = RollBack(dir, dirPath, run, false, &one, &swept);
      if (swept && unreadErr && !*unreadErr) *unreadErr = swept;
    }
    if (const int synced = dir.Sync()) {
      if (done) one = FlushFailure(dirPath, synced);
      done = false;
    }
    if (!done && all && why) *why = one;
    // Removed while held, so that no other Recover takes it up meanwhile.
    if (done) dir.Remove(Fs(r));
    all = all && done;
  }
  // What a run that ended left of its lock; a lock a run holds is left alone.
  for (const QString& l : locks) dir.RemoveIdleLock(Fs(l));
  return all;
}

void CFilesAside::SetStepHook(void (*hook)()) { g_StepHook = hook; }

bool CopyReplacing(const QString& from, const QString& to, QString* why) {
  Step();
  const int err = NmPlatform::CopyReplace(Fs(from), Fs(to));
  if (err == 0) return true;
  *why = Tr("%1 cannot be copied to %2: %3").arg(from, to, SystemReason(err));
  return false;
}

bool IsSameFile(const QString& a, const QString& b) { return NmPlatform::SameFile(Fs(a), Fs(b)); }

}  // namespace NmUtils
