// Reference-counted base for objects handed across a library boundary.
#pragma once

#include <atomic>

#include "IObject.h"

namespace NmUtils {
namespace NmObject {

class CObject : public virtual IObject {
 public:
  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
  virtual ~CObject();

  int AddRef() override;
  int Release() override;

  // Current number of holders; for diagnostics and tests.
  int GetRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

 private:
  std::atomic<int> m_refCount{1};  // the creator holds the first reference
};

}  // namespace NmObject
}  // namespace NmUtils
