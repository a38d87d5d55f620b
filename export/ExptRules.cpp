/*
 * Manages a tree of heap objects: a rule owns its items and an item owns its repeat entries, which
 * are freed on deletion or with their owner. Callers may change the objects handed out but must
 * not delete them.
 */
#include "export/ExptRules.h"

#include <cstddef>

using std::size_t;

namespace NmExptMp3 {
namespace NsRule {

SPlayPause* CIExptDilgRuleItemRepeat::iGetPause(SPlayPause* out) {
  if (out) *out = m_Pause;
  return out;
}

CIExptDilgRuleItem::~CIExptDilgRuleItem() {
  for (IExptDilgRuleItemRepeat* r : m_Repeats) delete r;
}

IExptDilgRuleItemRepeat* CIExptDilgRuleItem::iGetRepeat(int i) {
  return i >= 0 && i < iGetRepeatCount() ? m_Repeats[size_t(i)] : nullptr;
}

// An index equal to the count appends. Pointers to other entries stay valid, as only the vector's
// slots move.
IExptDilgRuleItemRepeat* CIExptDilgRuleItem::iInsertRepeat(int i) {
  if (i < 0 || i > iGetRepeatCount()) return nullptr;
  IExptDilgRuleItemRepeat* r = new CIExptDilgRuleItemRepeat;
  m_Repeats.insert(m_Repeats.begin() + i, r);
  return r;
}

// Returns 0 for an index out of range too, so the result does not tell whether an entry was
// removed.
int CIExptDilgRuleItem::iDeleteRepeat(int i) {
  if (i < 0 || i >= iGetRepeatCount()) return 0;
  delete m_Repeats[size_t(i)];
  m_Repeats.erase(m_Repeats.begin() + i);
  return 0;
}

CIExptDilgRule::~CIExptDilgRule() { iClearItems(); }

IExptDilgRuleItem* CIExptDilgRule::iGetItem(int i) {
  return i >= 0 && i < iGetItemCount() ? m_Items[size_t(i)] : nullptr;
}

IExptDilgRuleItem* CIExptDilgRule::iInsertItem(int i) {
  if (i < 0 || i > iGetItemCount()) return nullptr;
  IExptDilgRuleItem* item = new CIExptDilgRuleItem;
  m_Items.insert(m_Items.begin() + i, item);
  return item;
}

int CIExptDilgRule::iDeleteItem(int i) {
  if (i < 0 || i >= iGetItemCount()) return 0;
  delete m_Items[size_t(i)];
  m_Items.erase(m_Items.begin() + i);
  return 0;
}

int CIExptDilgRule::iClearItems() {
  for (IExptDilgRuleItem* item : m_Items) delete item;
  m_Items.clear();
  return 0;
}

}  // namespace NsRule
}  // namespace NmExptMp3
