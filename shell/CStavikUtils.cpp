/*
 * Decides which courseware to open and counts the courseware below an item. FindCwToOpen leaves
 * the tree walk to the manager and works on copied names, while CountCw walks the items itself,
 * depth-first, and takes no lock.
 */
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

int CStavikUtils::FindCwToOpen(IStavik* mgr, const wchar_t* fullName, std::wstring* out, bool wait) {
  // Copied before *out is written, so fullName may point into *out.
  const std::wstring given = fullName ? fullName : L"";
  if (out) *out = given;
  if (!mgr) return 1;
  QString own;
  if (mgr->iCopyItemNames(given.c_str(), false, wait, &own, nullptr) >= 0) {
    // A name found only without regard to case opens under the name the files have.
    const QString mine = own, asked = QString::fromStdWString(given);
    // Asked for "Lib/unit1" when the item is "Lib/Unit1", *out becomes "Lib/Unit1". A name that
    // differs in more than case leaves *out as given.
    if (out && mine != asked && mine.compare(asked, Qt::CaseInsensitive) == 0) *out = mine.toStdWString();
    return 0;
  }
  QString first;
  const int count = mgr->iCopyFirstCw(wait, &first);
  if (count == 0 || first.isEmpty()) return 1;
  if (out) *out = first.toStdWString();
  // With the name gone, one courseware left gives 0 and three give 2, so the caller can tell a
  // sure choice from a guess.
  return count == 1 ? 0 : 2;
}

}  // namespace NiStavik
}  // namespace NiDll
