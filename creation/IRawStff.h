// What a creation wizard collects for one courseware (a single record) or for a list of media
// files paired with their subtitle files (a group record).
#pragma once

#include <QString>

namespace NmCwCreate {
namespace NsRawSttf {

class IRawStffSngl {
 public:
  // 0 and the media path once filled, else -1 and an empty path; the stream index either way.
  virtual int iGetMedia(QString& mediaPath, int* audioStrmIdx) = 0;
  // A negative index is ignored.
  virtual int iSetAudioStrmIdx(int idx) = 0;
  virtual int iGetVobSub(QString& idxPath, int* trgtLangIdx, int* natvLangIdx) = 0;
  virtual int iGetTextSubs(QString& trgtSubPath, QString& trgtCharset, QString& natvSubPath,
                           QString& natvCharset) = 0;
  virtual int iGetMtrlName(QString& name) = 0;
  virtual int iSetMtrlName(QString name) = 0;
  virtual ~IRawStffSngl() {}
};

class IRawStffGroup {
 public:
  virtual int iGetCount() = 0;
  // Index outside 0 .. count-1: -1 and empty texts (the charsets of iGetTextSubs untouched).
  virtual int iGetMedia(int i, QString& mediaPath) = 0;
  virtual int iGetMtrlName(int i, QString& name) = 0;
  virtual int iGetTextSubs(int i, QString& trgtSubPath, QString& trgtCharset, QString& natvSubPath,
                           QString& natvCharset) = 0;
  virtual ~IRawStffGroup() {}
};

// One member of a group. matchState: -1 no subtitle, 0 both, 1 one of the two.
struct SRawStffItem {
  QString mediaPath;
  QString trgtSubPath;
  QString natvSubPath;
  QString trgtCharset;
  QString natvCharset;
  QString mtrlName;
  int matchState = -1;
};

}  // namespace NsRawSttf
}  // namespace NmCwCreate
