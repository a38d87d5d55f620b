/*
 * Judges names and places for a new courseware and answers with a translated text, where an empty
 * one means no objection. Length is counted in UTF-8 bytes, and the single name and the candidate
 * scan share that one measure; the folder check asks the file system instead.
 */
#include "creation/CwNameCheck.h"

#include <cerrno>

#include <QCoreApplication>

#include "creation/CRawSttfGroup.h"
#include "base/CFilesAside.h"
#include "platform/NameBounds.h"
#include "platform/PlatformAccess.h"
#include "platform/PlatformFile.h"

namespace NmCwCreate {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("CreateCw", text); }

}  // namespace

QString CwNameTooLongText(const QString& name) {
  const std::string bytes = name.toUtf8().toStdString();
  const size_t excess = NmPlatform::CwNameExcessBytes(bytes);
  if (excess == 0) return QString();
  return Tr("The courseware name is too long: it has %1 bytes, %2 more than the %3 bytes a courseware name may "
            "have. Please choose a shorter name.")
      .arg(qulonglong(bytes.size()))
      .arg(qulonglong(excess))
      .arg(qulonglong(NmPlatform::kMaxCwNameBytes));
}

QString CwFolderRefusal(const QString& place) {
  // The loop below drops trailing slashes, but its size test leaves a lone "/" standing.
  std::string folder = place.toUtf8().toStdString();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  bool isDir = false;
  // Climbs while the path does not exist: with only /a present, /a/b/c is judged by /a. An error
  // other than ENOENT ends the climb and is left to the access test.
  for (int up = 0; up < 64 && NmPlatform::PathKind(folder, &isDir) == ENOENT; ++up) {
    const std::string parent = NmPlatform::FolderOf(folder);
    if (parent.empty() || parent == folder) break;
    folder = parent;
  }
  const int err = NmPlatform::AccessError(folder, NmPlatform::kAccessWrite | NmPlatform::kAccessSearch);
  if (err == 0) return QString();
  return Tr("The folder %1 cannot be written: %2").arg(QString::fromUtf8(folder.c_str()), NmUtils::SystemReason(err));
}

QString CwNameProblem(const QString& name) {
  bool valid = !name.isEmpty() && name != "." && name != "..";
  for (QChar c : name)
    if (c == '/' || c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) valid = false;
  // Form comes before length: a name that is both too long and holds a slash gets this text.
  if (!valid) return Tr("Invalid courseware name!");
  return CwNameTooLongText(name);
}

QString CandidateTooLongText(NsRawSttf::CRawSttfGroup* group, int* row) {
  *row = -1;
  const int n = group ? group->GetCandidateCount() : 0;
  for (int i = 0; i < n; ++i) {
    QString trgt, natv, media, name;
    int state = -1;
    // state starts at -1, so a candidate is also skipped when the call leaves it unset.
    if (group->GetCandidate(i, trgt, natv, media, name, &state) != 0 || state == -1) continue;
    const QString tooLong = CwNameTooLongText(name);
    if (tooLong.isEmpty()) continue;
    *row = i;
    return name + ": " + tooLong;
  }
  return QString();
}

}  // namespace NmCwCreate
