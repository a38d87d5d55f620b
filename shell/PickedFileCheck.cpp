/*
 * Turns the file layer's errno-style answers into sentences for the learner, where an empty string
 * means the pick may be used. FileRefusal picks the size bound from the kind, has the file checked
 * against it and passes both answer and bound to RefusalText. DvdRefusal does the same for a disc
 * or folder, and can name the entry inside it that failed.
 */
#include "shell/PickedFileCheck.h"

#include <QCoreApplication>

#include <cerrno>

#include "platform/PickedInput.h"
#include "platform/PlatformFile.h"

namespace NmPickedInput {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("PickedInput", text); }

// Whole gibibytes are shown as GiB, the rest as MiB rounded down: 2^31 bytes give "2 GiB", while 3
// * 2^29 bytes are not a multiple of 2^30 and give "1536 MiB".
QString Bound(long long bytes) {
  if (bytes >= (1LL << 30) && bytes % (1LL << 30) == 0) return Tr("%1 GiB").arg(bytes >> 30);
  return Tr("%1 MiB").arg(bytes >> 20);
}

long long BoundOf(EnPickedKind kind) {
  return kind == kPicked_Text ? NmPlatform::kMaxPickedTextBytes : NmPlatform::kMaxPickedMediaBytes;
}

}  // namespace

QString RefusalText(const QString& path, int err, long long maxBytes) {
  switch (err) {
    case 0: return QString();
    case ENOENT: return Tr("%1 does not exist.").arg(path);
    case ENOTDIR: return Tr("%1 is not a folder.").arg(path);
    case EISDIR: return Tr("%1 is a folder, not a regular file.").arg(path);
    case EINVAL: return Tr("%1 is not a regular file (a pipe, a device or a socket), so it is not read.").arg(path);
    case ELOOP: return Tr("%1 is a link, not a regular file or folder, so it is not read.").arg(path);
    // Both values go into one arg call, which fills the places in a single pass, so a "%2" that
    // happens to be part of the path is left as it stands.
    case EFBIG: return Tr("%1 is larger than %2, so it is not read.").arg(path, Bound(maxBytes));
    case E2BIG: return Tr("%1 holds too many entries to be a DVD folder.").arg(path);
    case EACCES:
    case EPERM: return Tr("%1 cannot be read: you have no right to read it.").arg(path);
    default:
      return Tr("%1 cannot be read: %2.")
          .arg(path, QString::fromLocal8Bit(NmPlatform::SystemErrorText(err).c_str()));
  }
}

QString FileRefusal(const QString& path, EnPickedKind kind) {
  if (path.isEmpty()) return Tr("No file was chosen.");
  const long long bound = BoundOf(kind);
  return RefusalText(path, NmPlatform::CheckRegularFile(path.toStdString(), bound), bound);
}

QString DvdRefusal(const QString& path) {
  if (path.isEmpty()) return Tr("No DVD was found.");
  std::string entry;
  const int err = NmPlatform::CheckPickedDvd(path.toStdString(), &entry);
  if (!err) return QString();
  // An empty entry means that the pick itself failed; otherwise the inner sentence names the entry
  // and the outer one the folder it was found in.
  if (entry.empty()) return RefusalText(path, err, NmPlatform::kMaxPickedMediaBytes);
  return Tr("The DVD folder %1 cannot be used: %2")
      .arg(path, RefusalText(QString::fromStdString(entry), err, NmPlatform::kMaxPickedMediaBytes));
}

}  // namespace NmPickedInput
