// The subtitle loader's exception: a narrow message and a code; never leaves the library.
#pragma once

#include <string>

namespace NmUtils {

class CExeption {
 public:
  CExeption(std::string message, int code) : m_message(std::move(message)), m_code(code) {}
  const std::string& GetMessage() const { return m_message; }
  int GetCode() const { return m_code; }

 private:
  std::string m_message;
  int m_code;
};

}  // namespace NmUtils
