// No list widget is built yet: every maker answers null.
#include "manager/StavikWidgetFactory.h"

namespace NmStavik {

NiDll::NiStavik::IListAllLrn* MakeListAllLrn(QWidget*) { return nullptr; }
NiDll::NiStavik::IListAllNetwork* MakeListAllNetwork(QWidget*) { return nullptr; }
NiDll::NiStavik::IListAllNetMain* MakeListAllNetMain(QWidget*) { return nullptr; }
NiDll::NiStavik::IListCheckable* MakeListCheckable(QWidget*) { return nullptr; }
NiDll::NiStavik::IListLib* MakeListLib(QWidget*) { return nullptr; }

}  // namespace NmStavik
