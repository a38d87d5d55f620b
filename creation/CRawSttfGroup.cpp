/*
 * Pairs media files with target and native subtitle files by name and keeps the result in two
 * stages. The input lists feed GroupFiles, which fills the candidates; the wizard can read and
 * rename these, and AcceptCandidates copies the paired ones to the accepted items. The iGet
 * methods read only the accepted items, so they show nothing new until that last step.
 */
#include "creation/CRawSttfGroup.h"

#include "creation/CRawSttfSingle2Sub.h"

namespace NmCwCreate {
namespace NsRawSttf {

namespace {

// Takes the first path holding base out of list; empty when none does.
QString TakeFirstMatch(QStringList& list, const QString& base) {
  // The whole path is searched, folders included, and list order decides between several matches.
  // Base "ep1" takes "/subs/ep1.en.srt". An empty base takes the first path left. Removing the
  // match keeps that entry from being paired with a later media file.
  for (int i = 0; i < list.size(); ++i) {
    if (base.isEmpty() || list[i].contains(base, Qt::CaseSensitive)) return list.takeAt(i);
  }
  return QString("");
}

}  // namespace

CRawSttfGroup::CRawSttfGroup()
    : m_pCandidates(std::make_unique<QList<SRawStffItem>>()), m_pItems(std::make_unique<QList<SRawStffItem>>()) {}

CRawSttfGroup::~CRawSttfGroup() = default;

// The pointer leads into the list and holds only until AcceptCandidates refills it, so callers
// copy the fields at once.
const SRawStffItem* CRawSttfGroup::uItem(int i) const {
  if (i < 0 || i >= m_pItems->size()) return nullptr;
  return &m_pItems->at(i);
}

int CRawSttfGroup::iGetCount() { return m_pItems->size(); }

int CRawSttfGroup::iGetMedia(int i, QString& mediaPath) {
  const SRawStffItem* item = uItem(i);
  mediaPath = item ? item->mediaPath : QString("");
  return item ? 0 : -1;
}

int CRawSttfGroup::iGetMtrlName(int i, QString& name) {
  const SRawStffItem* item = uItem(i);
  name = item ? item->mtrlName : QString("");
  return item ? 0 : -1;
}

int CRawSttfGroup::iGetTextSubs(int i, QString& trgtSubPath, QString& trgtCharset, QString& natvSubPath,
                                QString& natvCharset) {
  const SRawStffItem* item = uItem(i);
  if (!item) {
    // Only the paths are emptied for a bad index; the charset arguments keep the caller's values.
    trgtSubPath = natvSubPath = QString("");
    return -1;
  }
  trgtSubPath = item->trgtSubPath;
  trgtCharset = item->trgtCharset;
  natvSubPath = item->natvSubPath;
  natvCharset = item->natvCharset;
  return 0;
}

int CRawSttfGroup::SetMediaFiles(QStringList files) {
  // The order matters to the pairing: earlier media files choose their subtitles first.
  files.sort(Qt::CaseSensitive);
  m_MediaFiles = files;
  return 0;
}

int CRawSttfGroup::AddTrgtSub(QString path, QString charset) {
  m_TrgtSubFiles.append(path);
  // Paths that differ only in case share one charset entry, and the later call replaces the
  // earlier value. GroupFiles must upper-case its lookup key in the same way.
  m_TrgtCharsets.insert(path.toUpper(), charset);
  return 0;
}

int CRawSttfGroup::AddNatvSub(QString path, QString charset) {
  m_NatvSubFiles.append(path);
  m_NatvCharsets.insert(path.toUpper(), charset);
  return 0;
}

// Candidates and accepted items stay as they are until GroupFiles and AcceptCandidates run again.
int CRawSttfGroup::ClearSubFiles() {
  m_TrgtSubFiles.clear();
  m_NatvSubFiles.clear();
  m_TrgtCharsets.clear();
  m_NatvCharsets.clear();
  return 0;
}

int CRawSttfGroup::GroupFiles() {
  // Matching consumes these copies, so the member lists stay whole and grouping can be repeated. A
  // repeat rebuilds the candidates and drops names given by SetCandidateName.
  QStringList trgt = m_TrgtSubFiles;
  QStringList natv = m_NatvSubFiles;
  m_pCandidates->clear();
  for (const QString& media : m_MediaFiles) {
    SRawStffItem item;
    item.mediaPath = media;
    const QString base = DefaultMtrlName(media);
    item.mtrlName = base;
    item.trgtSubPath = TakeFirstMatch(trgt, base);
    if (!item.trgtSubPath.isEmpty()) item.trgtCharset = m_TrgtCharsets.value(item.trgtSubPath.toUpper(), QString(""));
    item.natvSubPath = TakeFirstMatch(natv, base);
    if (!item.natvSubPath.isEmpty()) item.natvCharset = m_NatvCharsets.value(item.natvSubPath.toUpper(), QString(""));
    const int paired = (item.trgtSubPath.isEmpty() ? 0 : 1) + (item.natvSubPath.isEmpty() ? 0 : 1);
    // Two subtitles give 0, one of either language gives 1, and none gives -1, the value
    // AcceptCandidates leaves out.
    item.matchState = paired == 2 ? 0 : (paired == 1 ? 1 : -1);
    m_pCandidates->append(item);
  }
  return 0;
}

int CRawSttfGroup::GetCandidateCount() { return m_pCandidates->size(); }

int CRawSttfGroup::GetCandidate(int i, QString& trgtSubPath, QString& natvSubPath, QString& mediaPath,
                                QString& name, int* matchState) {
  if (i < 0 || i >= m_pCandidates->size()) {
    trgtSubPath = natvSubPath = mediaPath = name = QString("");
    if (matchState) *matchState = -1;
    return -1;
  }
  const SRawStffItem& item = m_pCandidates->at(i);
  trgtSubPath = item.trgtSubPath;
  natvSubPath = item.natvSubPath;
  mediaPath = item.mediaPath;
  name = item.mtrlName;
  if (matchState) *matchState = item.matchState;
  return 0;
}

int CRawSttfGroup::GetCandidateName(int i, QString& name) {
  if (i < 0 || i >= m_pCandidates->size()) {
    name = QString("");
    return -1;
  }
  name = m_pCandidates->at(i).mtrlName;
  return 0;
}

// The name is stored unchecked, and reaches iGetMtrlName only if AcceptCandidates runs afterwards.
int CRawSttfGroup::SetCandidateName(int i, QString name) {
  if (i < 0 || i >= m_pCandidates->size()) return -1;
  (*m_pCandidates)[i].mtrlName = name;
  return 0;
}

int CRawSttfGroup::AcceptCandidates() {
  m_pItems->clear();
  for (const SRawStffItem& item : *m_pCandidates) {
    // Skipping unpaired candidates shifts the indexes: with states 0, -1, 1 the third candidate
    // becomes accepted item 1.
    if (item.matchState != -1) m_pItems->append(item);
  }
  return 0;
}

QStringList IntersectStringLists(QStringList a, QStringList b) {
  QStringList out;
  for (const QString& s : a) {
    if (b.contains(s, Qt::CaseSensitive)) out.append(s);
  }
  return out;
}

}  // namespace NsRawSttf
}  // namespace NmCwCreate
