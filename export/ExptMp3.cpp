/*
 * Loads the MP3 encoder library and makes the export windows; each Create function binds the
 * encoder first, so a failed load throws out of it before a window exists.
 */
#include "export/ExptMp3.h"

#include <QString>
#include <new>
#include <stdexcept>

#include "base/PathUtils.h"
#include "export/ExptSngl.h"
#include "export/WWizardExptGroup.h"
#include "shell/CLameDllWrapper.h"

namespace NiExptMp3 {

namespace {

const Qt::WindowFlags kWindowFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

}  // namespace

void InitExptMp3() {
  try {
    NmExptMp3::LoadLameDll(NmUtils::QStrToStdStr(NmExptMp3::GetLameDllPath()).c_str());
  } catch (const std::runtime_error& e) {
    // The loader's runtime_error becomes a QString, the type InitExptMp3 promises its callers;
    // other exceptions pass through unchanged.
    throw QString::fromUtf8(e.what());
  }
}

void UninitExptMp3() { NmExptMp3::UnloadLameDll(); }

IExptSingle* CreateExptSnglCw(int lrnMode, QWidget* parent) {
  InitExptMp3();
  using namespace NmExptMp3::NsExptSingle;
  // With nothrow, a window that gets no memory comes back as null, like an unknown mode.
  if (lrnMode == 0) return new (std::nothrow) WExptSnglCwTime(parent, kWindowFlags);
  if (lrnMode == 1 || lrnMode == 2) return new (std::nothrow) WExptSnglCwDilg(parent, kWindowFlags);
  return nullptr;
}

IExptSingle* CreateExptSngl(QWidget* parent) {
  InitExptMp3();
  return new (std::nothrow) NmExptMp3::NsExptSingle::WExptSnglCw(parent, kWindowFlags);
}

IExptGroup* CreateExptGroup(QWidget* parent) {
  InitExptMp3();
  return new (std::nothrow) NmExptMp3::NsExptGroup::WWizardExptGroup(parent, kWindowFlags);
}

}  // namespace NiExptMp3
