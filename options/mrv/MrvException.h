// Base of every error of the option library: a message, an optional inner error and a tag.
#pragma once

#include <memory>
#include <string>

namespace mrv {

class Exception {
 public:
  // The inner error, when given, is copied and owned by this error.
  explicit Exception(const std::string& message, const Exception* inner = nullptr);
  Exception(const Exception& other);
  Exception& operator=(const Exception& other);
  virtual ~Exception();

  virtual std::string GetMessage() const;
  virtual const char* GetName() const = 0;
  virtual Exception* Copy() const = 0;

  // The innermost cause first, each message after the one before it, joined by CR LF.
  std::string GetChainedMessage() const;
  const Exception* GetInner() const { return m_pInner.get(); }

 private:
  std::string m_sMessage;
  std::unique_ptr<Exception> m_pInner;
};

}  // namespace mrv

// A concrete error class with its tag.
#define MRV_DECLARE_ERROR(Cls, Base, Tag)                                                 \
  class Cls : public Base {                                                               \
   public:                                                                                \
    explicit Cls(const std::string& message, const ::mrv::Exception* inner = nullptr)     \
        : Base(message, inner) {}                                                         \
    const char* GetName() const override { return Tag; }                                  \
    ::mrv::Exception* Copy() const override { return new Cls(*this); }                    \
  }

// An abstract error class: no tag of its own.
#define MRV_DECLARE_ABSTRACT_ERROR(Cls, Base)                                             \
  class Cls : public Base {                                                               \
   protected:                                                                             \
    explicit Cls(const std::string& message, const ::mrv::Exception* inner = nullptr)     \
        : Base(message, inner) {}                                                         \
  }
