/*
 * Loads a courseware for an export through CAsideStep and gives back the code of that load.
 */
#include "export/CwLoadAside.h"

#include <QCoreApplication>
#include <string>

#include "AppCwIfo.h"
#include "shell/CAsideStep.h"

namespace NmExptMp3 {
namespace NmCommon {

QString OpeningWaitText(const QString& dirBaseName) {
  return QCoreApplication::translate("WFormMain", "Opening \"%1\" ...\nWaiting for its files (another Tellimor may be "
                                                  "saving it, or its disk is slow).")
      .arg(dirBaseName);
}

int LoadCwAside(NiCwIfo::ICwIfo* cw, const QString& dirBaseName, QWidget* parent) {
  if (!cw) return kCwErr_Unknown;
  // The closure keeps its own copy of the name, so the pointer from c_str() stays valid for the
  // whole load, whichever thread runs it.
  const std::wstring name = dirBaseName.toStdWString();
  return NiCwIfo::CAsideStep::Run([cw, name] { return cw->iLoadFromDirBaseName(name.c_str(), kCwLoad_Lrn); },
                                  OpeningWaitText(dirBaseName), parent);
}

}  // namespace NmCommon
}  // namespace NmExptMp3
