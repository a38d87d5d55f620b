// The courseware lists that the courseware manager library makes for the program and the network
// library. Objects are always made by the library; these declarations serve to call their
// operations and to connect their signals by signature.
#pragma once

#include <QFrame>
#include <QMetaType>
#include <QString>

#include "StavikIntf.h"
#include "TellimorUiExport.h"

namespace NiDll {
namespace NiStavik {

class TELLIMOR_UI_EXPORT IListAllLrn : public QFrame {
  Q_OBJECT
 public:
  explicit IListAllLrn(QWidget* parent = nullptr) : QFrame(parent) {}
  virtual void iSetStavik(IStavik* stavik) = 0;
  virtual void iRefresh() = 0;
  virtual void iSetCurCw(const wchar_t* cwDir) = 0;
  virtual void iClearCurCw() = 0;
  virtual void iExpandAll() = 0;
 signals:
  void sigOpenNewCw(QString aCwDirBaseName);
  void sigExptCws(NiDll::NiStavik::ICwTreeItem* a_pIStavikItem);
};

class TELLIMOR_UI_EXPORT IListAllNetwork : public QFrame {
  Q_OBJECT
 public:
  explicit IListAllNetwork(QWidget* parent = nullptr) : QFrame(parent) {}
  virtual void iSetStavik(IStavik* stavik) = 0;
  virtual void iRefresh() = 0;
 signals:
  void sigItemCommand(int a_Type, QString a_ItemRelFullName);
};

class TELLIMOR_UI_EXPORT IListAllNetMain : public QFrame {
  Q_OBJECT
 public:
  explicit IListAllNetMain(QWidget* parent = nullptr) : QFrame(parent) {}
  virtual void iSetStavik(IStavik* stavik) = 0;
  virtual void iRefresh() = 0;
 signals:
  void sigItemCommand(int a_Type, QString a_ItemRelFullName);
};

class TELLIMOR_UI_EXPORT IListAllNet : public QFrame {
  Q_OBJECT
 public:
  explicit IListAllNet(QWidget* parent = nullptr) : QFrame(parent) {}
 signals:
  void sigItemCommand(int a_Type, QString a_ItemRelFullName);
};

class TELLIMOR_UI_EXPORT IListLib : public QFrame {
  Q_OBJECT
 public:
  explicit IListLib(QWidget* parent = nullptr) : QFrame(parent) {}
  virtual void iSetStavik(IStavik* stavik) = 0;
  virtual void iRefresh() = 0;
  virtual void iShowHeader(bool show) = 0;
  virtual QString iGetSelLibDir() = 0;
  virtual void iSetSelLibDir(const QString& dir) = 0;
 signals:
  void sigSelValid();
};

class TELLIMOR_UI_EXPORT IListCheckable : public QFrame {
  Q_OBJECT
 public:
  explicit IListCheckable(QWidget* parent = nullptr) : QFrame(parent) {}
  virtual void iSetCwTreeItem(ICwTreeItem* item) = 0;
  virtual bool iHaveChecked() = 0;
  virtual int iGetCheckedCwCount() = 0;
  virtual void iGetCheckedCws(const ushort** out, int count) = 0;
 signals:
  void sigCheckChanged(bool a_HaveChecked);
};

// The program registers both at start-up so that no metatype's functions live in a library.
void TELLIMOR_UI_EXPORT RegisterUiMetaTypes();

}  // namespace NiStavik
}  // namespace NiDll

Q_DECLARE_METATYPE(NiDll::NiStavik::ICwTreeItem*)
