// What the list widgets need of the rest of the library: the icons of the images folder, the
// library's own manager object, the object behind a tree item and the lock of a tree.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <mutex>

namespace NiDll {
namespace NiStavik {
class ICwTreeItem;
class IStavik;
}  // namespace NiStavik
}  // namespace NiDll

namespace UiStavik {

class CListTreeModelBase;

// The icon of a file in the program's images folder (a null icon without a folder provider).
// Every call for one file gives the same shared icon.
QIcon ListIcon(const char* fileName);
// Drops the shared icons (at the library's uninitialisation, while the application exists).
void ReleaseListIcons();

// The signal source of mgr when it is this library's manager object, else null.
QObject* ManagerObject(NiDll::NiStavik::IStavik* mgr);

// Points a list at mgr: model reads mgr, and list's slot mData_sigLayoutChanged() follows mgr's
// layout signal instead of the manager held before.
void AttachManager(QObject* list, NiDll::NiStavik::IStavik*& held, NiDll::NiStavik::IStavik* mgr,
                   CListTreeModelBase* model);

// The QObject of a tree item of this library (its sigStateChanged(int) source).
QObject* ItemObject(NiDll::NiStavik::ICwTreeItem* item);

// Holds the lock of the tree that item belongs to while a list reads it.
// False while the tree of item's root is still being read at its start; its list row waits for
// the manager's layout-changed signal then.
bool TreeLoaded(NiDll::NiStavik::ICwTreeItem* item);

// Waits for the tree of item's root to be read, then holds its lock.
class CTreeReadLock {
 public:
  explicit CTreeReadLock(NiDll::NiStavik::ICwTreeItem* item);
  ~CTreeReadLock();
  CTreeReadLock(const CTreeReadLock&) = delete;
  CTreeReadLock& operator=(const CTreeReadLock&) = delete;

 private:
  std::recursive_mutex* m_mutex = nullptr;
};

// A tree item held by a list: it reads as null once the item is destroyed.
class CItemRef {
 public:
  CItemRef() = default;
  explicit CItemRef(NiDll::NiStavik::ICwTreeItem* item) { set(item); }
  void set(NiDll::NiStavik::ICwTreeItem* item) {
    m_item = item;
    m_object = item ? ItemObject(item) : nullptr;
    m_watched = !m_object.isNull();
  }
  void clear() { set(nullptr); }
  NiDll::NiStavik::ICwTreeItem* get() const { return m_watched && m_object.isNull() ? nullptr : m_item; }

 private:
  NiDll::NiStavik::ICwTreeItem* m_item = nullptr;
  QPointer<QObject> m_object;
  bool m_watched = false;
};

// Item texts as Qt strings.
QString ItemName(NiDll::NiStavik::ICwTreeItem* item);
QString ItemFullName(NiDll::NiStavik::ICwTreeItem* item);
QString ItemRelFullName(NiDll::NiStavik::ICwTreeItem* item);

}  // namespace UiStavik
