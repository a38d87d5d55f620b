// The one home of the widget interfaces' meta-objects and of the metatypes they pass.
#include <QList>

#include "DictWidgets.h"
#include "NetWidgets.h"
#include "StavikWidgets.h"

namespace NiDll {
namespace NiStavik {

void RegisterUiMetaTypes() {
  qRegisterMetaType<NiDll::NiStavik::ICwTreeItem*>("NiDll::NiStavik::ICwTreeItem*");
  qRegisterMetaType<QList<int>>("QList<int>");
}

}  // namespace NiStavik
}  // namespace NiDll
