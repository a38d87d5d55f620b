/*
 * Walks the material trees depth-first, in child order, to count material files and find the first
 * one. Each walk over a manager adds up or searches its roots through the matching walk over an
 * item, which calls itself for root and directory nodes. FindMtrlToOpen builds on CountMtrl, which
 * gives both the count and the first file in a single pass.
 */
#include "shell/CQuendelUtils.h"

#include <QString>
#include <string>

#include "base/DbgGlobal.h"

namespace NiDll {
namespace NiQuendel {

namespace {

bool IsContainer(int kind) { return kind == kQuendelItem_Root || kind == kQuendelItem_Dir; }

void LogKind(const char* func, int kind) {
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Mai, 0, func, "Prog error: incorrect itemType: %d\n", kind);
}

}  // namespace

// An item that is itself a material counts as 1. A directory with two materials and a subdirectory
// holding three gives 2 + 3 = 5. Null children are skipped.
int CQuendelUtils::GetTotalMtrlCount(IQuendelItem* item) {
  if (!item) return 0;
  if (item->iGetType() == kQuendelItem_Mtrl) return 1;
  int count = 0;
  for (int i = 0; i < item->iGetChildCount(); ++i) {
    IQuendelItem* c = item->iGetChild(i);
    if (!c) continue;
    const int kind = c->iGetType();
    if (kind == kQuendelItem_Mtrl)
      ++count;
    else if (IsContainer(kind))
      count += GetTotalMtrlCount(c);
    else
      LogKind("NiDll::NiQuendel::CQuendelUtils::GetTotalMtrlCount", kind);
  }
  return count;
}

int CQuendelUtils::GetTotalMtrlCount(IQuendel* mgr) {
  if (!mgr) return 0;
  int count = 0;
  for (int i = 0; i < mgr->iGetRootCount(); ++i) count += GetTotalMtrlCount(mgr->iGetRootItem(i));
  return count;
}

// *first has to be null on entry: with a value already in it nothing is taken, and the whole tree
// is walked only to return false.
bool CQuendelUtils::GetFirstMtrlItem(IQuendelItem* item, IQuendelItem** first) {
  if (!item || !first) return false;
  if (item->iGetType() == kQuendelItem_Mtrl && !*first) {
    *first = item;
    return true;
  }
  for (int i = 0; i < item->iGetChildCount(); ++i) {
    IQuendelItem* c = item->iGetChild(i);
    if (!c) continue;
    const int kind = c->iGetType();
    if (kind == kQuendelItem_Mtrl) {
      if (!*first) {
        *first = c;
        return true;
      }
    } else if (IsContainer(kind)) {
      if (GetFirstMtrlItem(c, first)) return true;
    } else {
      LogKind("NiDll::NiQuendel::CQuendelUtils::GetFirstMtrlItem", kind);
    }
  }
  return false;
}

bool CQuendelUtils::GetFirstMtrlItem(IQuendel* mgr, IQuendelItem** first) {
  if (!mgr) return false;
  for (int i = 0; i < mgr->iGetRootCount(); ++i)
    if (GetFirstMtrlItem(mgr->iGetRootItem(i), first)) return true;
  return false;
}

// Unlike GetTotalMtrlCount, passes over nodes of other kinds without logging. *first is written
// only while null, so one variable can be carried across several roots and keeps the earliest
// material.
int CQuendelUtils::CountMtrl(IQuendelItem* item, IQuendelItem** first) {
  if (!item) return 0;
  if (item->iGetType() == kQuendelItem_Mtrl) {
    if (first && !*first) *first = item;
    return 1;
  }
  int count = 0;
  for (int i = 0; i < item->iGetChildCount(); ++i) {
    IQuendelItem* c = item->iGetChild(i);
    if (!c) continue;
    const int kind = c->iGetType();
    if (kind == kQuendelItem_Mtrl) {
      if (first && !*first) *first = c;
      ++count;
    } else if (IsContainer(kind)) {
      count += CountMtrl(c, first);
    }
  }
  return count;
}

// Returns 0 when *out can be opened, 1 when there is no material, 2 when *out is the first of
// several. If fullName is missing from a tree of three materials the answer is 2; with a single
// material it is 0.
int CQuendelUtils::FindMtrlToOpen(IQuendel* mgr, const wchar_t* fullName, const wchar_t** out) {
  // The item's text is UTF-16; the answer is given as the wide text callers take.
  static thread_local std::wstring s_Found;
  // The caller's own pointer, null included, stays the answer unless another material is chosen
  // below.
  if (out) *out = fullName;
  if (!mgr) return 1;
  if (mgr->iGetItemByFullName(fullName ? fullName : L"")) return 0;
  IQuendelItem* first = nullptr;
  int count = 0;
  for (int i = 0; i < mgr->iGetRootCount(); ++i) count += CountMtrl(mgr->iGetRootItem(i), &first);
  if (count == 0 || !first) return 1;
  // Kept in a static because *out must outlive this call; being per thread, it is not overwritten
  // by calls on other threads.
  s_Found = QString::fromUtf16(first->iGetFullName()).toStdWString();
  if (out) *out = s_Found.c_str();
  return count == 1 ? 0 : 2;
}

}  // namespace NiQuendel
}  // namespace NiDll
