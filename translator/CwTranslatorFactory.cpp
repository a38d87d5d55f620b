// The translator is not built yet: without a factory put in front, none is made.
#include "translator/ICwTranslator.h"

namespace NiMod {
namespace NiTranslator {

namespace {
TranslatorFactory g_Factory = nullptr;
}

ICwTranslator* CreateCwTranslator(QObject* parent) {
  return g_Factory ? g_Factory(parent) : nullptr;
}

TranslatorFactory SetCwTranslatorFactory(TranslatorFactory factory) {
  TranslatorFactory previous = g_Factory;
  g_Factory = factory;
  return previous;
}

}  // namespace NiTranslator
}  // namespace NiMod
