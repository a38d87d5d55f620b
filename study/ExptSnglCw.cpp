#include "study/ExptSnglCw.h"

#include "export/ExptMp3.h"

namespace NmLrnMode {

namespace {

// The MP3 export's own dialogs; binding the encoder may throw its text.
IExptSnglCw* DefaultFactory(int lrnMode, QWidget* parent) { return NiExptMp3::CreateExptSnglCw(lrnMode, parent); }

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
