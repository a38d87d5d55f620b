// The batch translator: many short texts in one request, each under an id in a marker.
#pragma once

namespace NiMod {
namespace NiTranslator {

class ITranslator {
 public:
  virtual int iInit(const char* src, const char* dst) = 0;
  virtual int iTransText(const char* text, const char** out) = 0;
  virtual int iNewBatch() = 0;
  virtual int iAddText(const char* id, const char* text) = 0;
  virtual int iTransBatch() = 0;
  virtual int iGetTransText(const char* id, const char** out) = 0;
  virtual int iClearBatch() = 0;
  virtual ~ITranslator() {}
};

}  // namespace NiTranslator
}  // namespace NiMod

namespace NmTranslator {
// Not ready (no accepted language pair), or a language that is not supported.
constexpr int kErrTransNotReady = 0x50402;
}  // namespace NmTranslator
