// The record of a group wizard: media files paired with subtitle files by name.
#pragma once

#include <QList>
#include <QMap>
#include <QStringList>
#include <memory>

#include "creation/IRawStff.h"

namespace NmCwCreate {
namespace NsRawSttf {

class CRawSttfGroup : public IRawStffGroup {
 public:
  CRawSttfGroup();
  ~CRawSttfGroup() override;

  int iGetCount() override;
  int iGetMedia(int i, QString& mediaPath) override;
  int iGetMtrlName(int i, QString& name) override;
  int iGetTextSubs(int i, QString& trgtSubPath, QString& trgtCharset, QString& natvSubPath,
                   QString& natvCharset) override;

  // Replaces the media list, sorted by plain case-sensitive comparison.
  int SetMediaFiles(QStringList files);
  // Appends the path (also a second time); its charset is kept under the upper-cased path.
  int AddTrgtSub(QString path, QString charset);
  int AddNatvSub(QString path, QString charset);
  // Forgets both subtitle lists and their charsets, so that an input page can fill them anew. 0.
  int ClearSubFiles();
  // Pairs each media file, in sorted order, with the first remaining subtitle path of each list
  // that contains the media's base name (a literal, case-sensitive substring).
  int GroupFiles();
  int GetCandidateCount();
  int GetCandidate(int i, QString& trgtSubPath, QString& natvSubPath, QString& mediaPath, QString& name,
                   int* matchState);
  int GetCandidateName(int i, QString& name);
  int SetCandidateName(int i, QString name);
  // The accepted list becomes a copy of every candidate that has a subtitle.
  int AcceptCandidates();

 private:
  const SRawStffItem* uItem(int i) const;

  QStringList m_TrgtSubFiles;
  QStringList m_NatvSubFiles;
  QStringList m_MediaFiles;
  QMap<QString, QString> m_TrgtCharsets;
  QMap<QString, QString> m_NatvCharsets;
  std::unique_ptr<QList<SRawStffItem>> m_pCandidates;
  std::unique_ptr<QList<SRawStffItem>> m_pItems;
};

// Each string of a that b holds (case-sensitive), in the order of a, repeats kept.
QStringList IntersectStringLists(QStringList a, QStringList b);

}  // namespace NsRawSttf
}  // namespace NmCwCreate
