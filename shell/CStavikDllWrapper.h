// Binding of the courseware manager library: loaded on first use, once; only a failed file load is
// reported. Beside the forwarders it offers the manager's entries to the network library as one
// adapter object, made on first request and deleted when the library is freed.
#pragma once

#include "QuendelIntf.h"
#include "StavikIntf.h"
#include "shell/CDllBinding.h"

namespace NiDll {
namespace NiStavik {

class CStavikDllWrapper {
 public:
  // Remembers the path and the two objects handed to InitDll, forgets the adapter; loads nothing.
  // Registers the metatypes the library's widgets pass, so that they live in the program.
  static int SetDll(const char* path, IAppDirs* appDirs, NiNorvelDll::IDllNorvel* norvel);
  // 0, or -1 when the library cannot be used.
  static int uLoadDll();

  // Forwarders: load on first use; null while the library is not available.
  static IStavik* GetStavik();
  static IListAllLrn* GetListAllLrn(QWidget* parent);
  static IListAllLrn* NewListAllLrn(QWidget* parent);
  static IListAllNetwork* GetListAllNetwork(QWidget* parent);
  static IListAllNetwork* NewListAllNetwork(QWidget* parent);
  static IListAllNetMain* GetListAllNetMain(QWidget* parent);
  static IListAllNetMain* NewListAllNetMain(QWidget* parent, int arg);
  static IListCheckable* NewListCheckable(QWidget* parent);
  static IListLib* NewListLib(QWidget* parent);
  static NiQuendel::IQuendel* NewMtrlLibMgr();

  // The one adapter for the network library.
  static IDllStavik* GetIDllStavik();
  // Deletes the adapter, uninitialises and frees the library. 0.
  static int FreeDll();

  static CDllBinding& Binding();
};

// Each operation calls the binding's forwarder of the same name.
class CIDllStavik final : public IDllStavik {
 public:
  IStavik* GetStavik() override;
  IListAllLrn* GetListAllLrn(QWidget* parent) override;
  IListAllLrn* NewListAllLrn(QWidget* parent) override;
  IListAllNetwork* GetListAllNetwork(QWidget* parent) override;
  IListAllNetwork* NewListAllNetwork(QWidget* parent) override;
  IListAllNetMain* GetListAllNetMain(QWidget* parent) override;
  IListAllNetMain* NewListAllNetMain(QWidget* parent, int arg) override;
};

}  // namespace NiStavik
}  // namespace NiDll
