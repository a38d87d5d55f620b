/*
 * Connects the list widgets to the manager classes behind the interfaces: it hands out cached
 * icons, casts interface pointers down to the library's own classes and locks a tree while it is
 * read. The item casts are unchecked and need items made by this library, while a manager pointer
 * is first compared with the one GetIntf() gives.
 */
#include "manager/ListEnv.h"

#include <QHash>

#include "AppServices.h"
#include "StavikIntf.h"
#include "manager/CCwTreeItem.h"
#include "manager/CListTreeModelBase.h"
#include "manager/CStavik.h"
#include "manager/StavikGlobal.h"

extern "C" NiDll::NiStavik::SStavikIntf* GetIntf();

namespace UiStavik {

using NiDll::NiStavik::ICwTreeItem;

namespace {

// One icon per file, shared by every row: a file is read and decoded once. GUI thread only.
QHash<QString, QIcon>& IconCache() {
  static QHash<QString, QIcon> cache;
  return cache;
}

}  // namespace

QIcon ListIcon(const char* fileName) {
  if (!NmStavik::g_pAppDirs) return QIcon();
  // No separator is put between the two parts, so the folder text or the file name has to bring
  // it.
  const QString path = NmStavik::g_pAppDirs->GetImagesDir() + QLatin1String(fileName);
  QHash<QString, QIcon>& cache = IconCache();
  auto it = cache.constFind(path);
  if (it == cache.constEnd()) it = cache.insert(path, QIcon(path));
  return *it;
}

void ReleaseListIcons() { IconCache().clear(); }

QObject* ManagerObject(NiDll::NiStavik::IStavik* mgr) {
  // The static_cast below checks nothing at run time; this comparison makes it valid, and another
  // manager gives null.
  if (!mgr || mgr != GetIntf()->GetStavik()) return nullptr;
  return static_cast<NmStavik::CStavik*>(mgr);
}

void AttachManager(QObject* list, NiDll::NiStavik::IStavik*& held, NiDll::NiStavik::IStavik* mgr,
                   CListTreeModelBase* model) {
  // Without the disconnect the list would go on refreshing for a manager it has left.
  if (held)
    if (QObject* old = ManagerObject(held)) QObject::disconnect(old, nullptr, list, nullptr);
  held = mgr;
  model->setStavik(mgr);
  // Another kind of manager still feeds the model, but the list then follows no layout signal.
  if (QObject* src = ManagerObject(mgr))
    QObject::connect(src, SIGNAL(sigLayoutChanged()), list, SLOT(mData_sigLayoutChanged()),
                     Qt::UniqueConnection);
}

QObject* ItemObject(ICwTreeItem* item) {
  return item ? static_cast<NmStavik::CCwTreeItemBase*>(item) : nullptr;
}

bool TreeLoaded(ICwTreeItem* item) {
  if (!item) return true;
  NmStavik::SRootCtx* ctx = static_cast<NmStavik::CCwTreeItemBase*>(item)->Ctx();
  // An item without a context has no load to wait for, so it counts as loaded.
  return !ctx || ctx->Loaded();
}

CTreeReadLock::CTreeReadLock(ICwTreeItem* item) {
  if (!item) return;
  NmStavik::SRootCtx* ctx = static_cast<NmStavik::CCwTreeItemBase*>(item)->Ctx();
  if (!ctx) return;
  // Waiting comes before locking, so a loader that needs the same mutex can finish. On the early
  // returns m_mutex stays null and the destructor unlocks nothing.
  ctx->WaitLoaded();
  m_mutex = &ctx->mutex;
  m_mutex->lock();
}

CTreeReadLock::~CTreeReadLock() {
  if (m_mutex) m_mutex->unlock();
}

// Unlike the helpers above, the three name getters need a non-null item.
QString ItemName(ICwTreeItem* item) { return QString::fromWCharArray(item->iGetName()); }
QString ItemFullName(ICwTreeItem* item) { return QString::fromWCharArray(item->iGetFullName()); }
QString ItemRelFullName(ICwTreeItem* item) { return QString::fromWCharArray(item->iGetRelFullName()); }

}  // namespace UiStavik
