/*
 * Keeps an error's message together with its own copy of the inner error, so a chain can be
 * copied, assigned and printed after the original errors are gone.
 */
#include "options/mrv/MrvException.h"

namespace mrv {

Exception::Exception(const std::string& message, const Exception* inner)
    : m_sMessage(message), m_pInner(inner ? inner->Copy() : nullptr) {}

Exception::Exception(const Exception& other)
    : m_sMessage(other.m_sMessage), m_pInner(other.m_pInner ? other.m_pInner->Copy() : nullptr) {}

Exception& Exception::operator=(const Exception& other) {
  if (this != &other) {
    // Copied before either member changes, so a throwing Copy leaves this error as it was.
    std::unique_ptr<Exception> inner(other.m_pInner ? other.m_pInner->Copy() : nullptr);
    m_sMessage = other.m_sMessage;
    m_pInner = std::move(inner);
  }
  return *this;
}

Exception::~Exception() {}

std::string Exception::GetMessage() const { return m_sMessage; }

std::string Exception::GetChainedMessage() const {
  if (!m_pInner) return GetMessage();
  return m_pInner->GetChainedMessage() + "\r\n" + GetMessage();
}

}  // namespace mrv
