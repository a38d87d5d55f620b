// The program's pieces that the study frames need, over the real libraries: a private program
// folder linked to the built libraries and images, the options and settings files in it, the
// hot-key and difficulty colour tables, Audio.so on its silent output and the courseware data
// library. One per process; it leaves the audio library loaded until the process ends.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace NiCwIfo {
class ICwIfo;
}

namespace NmStudyTest {

class CRealStudyEnv {
 public:
  // builtAppDir: the build's program folder (TELLIMOR_APP_DIR).
  explicit CRealStudyEnv(const QString& builtAppDir);
  ~CRealStudyEnv();
  CRealStudyEnv(const CRealStudyEnv&) = delete;
  CRealStudyEnv& operator=(const CRealStudyEnv&) = delete;

  // Empty when everything is in place, else what is missing.
  const QString& Error() const { return m_Error; }
  // The private program folder, with a trailing "/".
  QString AppDir() const;
  // A new courseware object loaded for study from dirBaseName; null when it does not load.
  std::unique_ptr<NiCwIfo::ICwIfo> LoadCw(const QString& dirBaseName) const;

 private:
  QTemporaryDir m_Dir;
  QString m_Error;
};

}  // namespace NmStudyTest
