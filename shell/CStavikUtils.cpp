#include "shell/CStavikUtils.h"

#include <QString>

namespace NiDll {
namespace NiStavik {

int CStavikUtils::CountCw(ICwTreeItem* item, ICwTreeItem** first) {
  if (!item) return 0;
  if (item->iGetType() == kItemType_Cw) {
    if (first && !*first) *first = item;
    return 1;
  }
  int count = 0;
  const int n = item->iGetChildCount();
  for (int i = 0; i < n; ++i) {
    ICwTreeItem* c = item->iGetChild(i);
    if (!c) continue;
    const int kind = c->iGetType();
    if (kind == kItemType_Cw) {
      if (first && !*first) *first = c;
      ++count;
    } else if (kind == kItemType_Lib || kind == kItemType_Root) {
      count += CountCw(c, first);
    }
  }
  return count;
}

int CStavikUtils::FindCwToOpen(IStavik* mgr, const wchar_t* fullName, const wchar_t** out) {
  if (out) *out = fullName;
  if (!mgr) return 1;
  if (ICwTreeItem* known = mgr->iGetItemByFullName(fullName ? fullName : L"")) {
    // A name found only without regard to case opens under the name the files have.
    const wchar_t* own = known->iGetFullName();
    if (out && own && fullName) {
      const QString mine = QString::fromWCharArray(own), given = QString::fromWCharArray(fullName);
      if (mine != given && mine.compare(given, Qt::CaseInsensitive) == 0) *out = own;
    }
    return 0;
  }
  ICwTreeItem* first = nullptr;
  int count = 0;
  for (int i = 0; i < mgr->iGetRootCount(); ++i) count += CountCw(mgr->iGetRootItem(i), &first);
  if (count == 0 || !first) return 1;
  if (out) *out = first->iGetFullName();
  return count == 1 ? 0 : 2;
}

}  // namespace NiStavik
}  // namespace NiDll
