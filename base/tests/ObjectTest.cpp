// Reference-counted objects: one count per object, the last release destroys it.
#include <gtest/gtest.h>

#include "IDbgLog.h"
#include "base/CDbgLogMain.h"
#include "base/CObject.h"

using NmUtils::NmObject::CObject;
using NmUtils::NmObject::IObject;

namespace {

class CCounted : public CObject {
 public:
  explicit CCounted(int* destroyed) : m_destroyed(destroyed) {}
  ~CCounted() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

TEST(ObjectTest, CountStartsAtOneAndLastReleaseDestroys) {
  int destroyed = 0;
  CCounted* object = new CCounted(&destroyed);
  IObject* holder = object;
  EXPECT_EQ(object->GetRefCount(), 1);
  EXPECT_EQ(holder->AddRef(), 0);
  EXPECT_EQ(object->GetRefCount(), 2);
  EXPECT_EQ(holder->Release(), 0);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(object->GetRefCount(), 1);
  EXPECT_EQ(holder->Release(), 0);
  EXPECT_EQ(destroyed, 1);
}

TEST(ObjectTest, InterfaceAndBaseShareOneCount) {
  // The log derives from an interface with IObject as virtual base and from CObject.
  NmDbg::CDbgLogMain* log = new NmDbg::CDbgLogMain();
  NmDbg::IDbgLog* asLog = log;
  IObject* asObject = asLog;
  EXPECT_EQ(static_cast<IObject*>(static_cast<CObject*>(log)), asObject);
  asObject->AddRef();
  asLog->AddRef();
  EXPECT_EQ(log->GetRefCount(), 3);
  asLog->Release();
  asObject->Release();
  EXPECT_EQ(log->GetRefCount(), 1);
  asLog->Release();  // destroys it through the virtual destructor
}

}  // namespace
