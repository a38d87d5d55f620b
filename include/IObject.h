// Reference counting for objects that cross a library boundary.
#pragma once

namespace NmUtils {
namespace NmObject {

class IObject {
 public:
  virtual int AddRef() = 0;   // one more holder; 0
  virtual int Release() = 0;  // one holder less, destroyed at none; 0

 protected:
  ~IObject() = default;
};

}  // namespace NmObject
}  // namespace NmUtils
