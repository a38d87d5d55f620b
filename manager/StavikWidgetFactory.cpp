// The makers of the list widgets.
#include "manager/StavikWidgetFactory.h"

#include "manager/WCwListAll.h"
#include "manager/WCwListCheckable.h"
#include "manager/WCwListLib.h"
#include "manager/WListAllNet.h"

namespace NmStavik {

// The parent goes on to the Qt base class, so the list is deleted with it; a list made with a null
// parent has to be deleted by its holder.
NiDll::NiStavik::IListAllLrn* MakeListAllLrn(QWidget* parent) { return new UiStavik::WCwListAll(parent); }
NiDll::NiStavik::IListAllNetwork* MakeListAllNetwork(QWidget* parent) {
  return new UiStavik::WListAllNetwork(parent);
}
// Wraps the same CListNetCtl body as the maker above, with another model, delegate and label.
NiDll::NiStavik::IListAllNetMain* MakeListAllNetMain(QWidget* parent) {
  return new UiStavik::WListAllNetMain(parent);
}
NiDll::NiStavik::IListCheckable* MakeListCheckable(QWidget* parent) {
  return new UiStavik::WCwListCheckable(parent);
}
NiDll::NiStavik::IListLib* MakeListLib(QWidget* parent) { return new UiStavik::WCwListLib(parent); }

}  // namespace NmStavik
