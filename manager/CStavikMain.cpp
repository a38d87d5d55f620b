/*
 * Creates the one courseware manager and hands out three shared list widgets, each made on first
 * request, given that manager and kept for later calls.
 */
#include "manager/CStavikMain.h"

#include "manager/CICwFiles.h"
#include "manager/CStavik.h"
#include "manager/StavikWidgetFactory.h"

namespace NmStavik {

CStavikMain::CStavikMain() : QObject(nullptr), m_pStavik(new CStavik) {
  // Without the data library the manager keeps its own "mt1".
  const wchar_t* ext = NmCwIfo::GetFmtGlbl()->iGetTrgtExtn();
  if (ext && *ext) m_pStavik->iSetCwFileExt(ext);
}

// Does not save the indexes itself; Close does that and has to be called first.
CStavikMain::~CStavikMain() { delete m_pStavik; }

void CStavikMain::Close() { m_pStavik->Close(); }

namespace {
template <class T>
T* Shared(QPointer<T>* held, T* (*make)(QWidget*), QWidget* parent, CStavik* stavik) {
  // Null before the first call and again once the widget is deleted; otherwise parent is ignored
  // and the widget already made is returned.
  if (held->isNull()) {
    T* made = make(parent);
    if (made) made->iSetStavik(stavik);
    *held = made;
  }
  return held->data();
}
}  // namespace

NiDll::NiStavik::IListAllLrn* CStavikMain::GetListAllLrn(QWidget* parent) {
  return Shared(&m_pListAllLrn, MakeListAllLrn, parent, m_pStavik);
}

NiDll::NiStavik::IListAllNetwork* CStavikMain::GetListAllNetwork(QWidget* parent) {
  return Shared(&m_pListAllNetwork, MakeListAllNetwork, parent, m_pStavik);
}

NiDll::NiStavik::IListAllNetMain* CStavikMain::GetListAllNetMain(QWidget* parent) {
  return Shared(&m_pListAllNetMain, MakeListAllNetMain, parent, m_pStavik);
}

}  // namespace NmStavik
