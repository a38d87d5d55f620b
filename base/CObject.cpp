/*
 * Deletes the object in the Release that takes the count from 1 to 0; AddRef only counts.
 */
#include "base/CObject.h"

namespace NmUtils {
namespace NmObject {

CObject::~CObject() = default;

int CObject::AddRef() {
  m_refCount.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

int CObject::Release() {
  // Acquire-release ordering lets the deleting thread see what the other holders wrote before
  // their Release.
  if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  return 0;
}

}  // namespace NmObject
}  // namespace NmUtils
