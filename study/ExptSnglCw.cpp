#include "study/ExptSnglCw.h"

#include "export/ExptMp3.h"

namespace NmLrnMode {

namespace {

// The MP3 export's binding; it offers no window for a study-mode courseware yet, so once the
// encoder is bound there is still nothing to show.
IExptSnglCw* DefaultFactory(int lrnMode, QWidget*) {
  NiExptMp3::InitExptMp3();
  (void)lrnMode;
  return nullptr;
}

ExptSnglCwFactory& Factory() {
  static ExptSnglCwFactory factory;
  return factory;
}

}  // namespace

IExptSnglCw* CreateExptSnglCw(int lrnMode, QWidget* parent) {
  ExptSnglCwFactory& f = Factory();
  return f ? f(lrnMode, parent) : DefaultFactory(lrnMode, parent);
}

void SetExptSnglCwFactory(ExptSnglCwFactory factory) { Factory() = std::move(factory); }

}  // namespace NmLrnMode
