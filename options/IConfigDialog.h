// What an option page reports its edits to.
#pragma once

#include <string>

namespace NmOption {

class IConfigDialog {
 public:
  // Records the pending value of the option key ("App/Ask Before Exit"); 0.
  virtual int iSetBool(std::string key, bool value) = 0;
  virtual int iSetText(std::string key, const char* text) = 0;

 protected:
  // The dialogs are Qt widgets and are destroyed as such.
  ~IConfigDialog() = default;
};

}  // namespace NmOption
