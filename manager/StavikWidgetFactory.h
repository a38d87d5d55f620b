// Makers of the list widgets, one per kind; each answers a new widget with that parent, or null
// when the library builds no such list.
#pragma once

#include "StavikWidgets.h"

namespace NmStavik {

NiDll::NiStavik::IListAllLrn* MakeListAllLrn(QWidget* parent);
NiDll::NiStavik::IListAllNetwork* MakeListAllNetwork(QWidget* parent);
NiDll::NiStavik::IListAllNetMain* MakeListAllNetMain(QWidget* parent);
NiDll::NiStavik::IListCheckable* MakeListCheckable(QWidget* parent);
NiDll::NiStavik::IListLib* MakeListLib(QWidget* parent);

}  // namespace NmStavik
