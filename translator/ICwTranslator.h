// The online translator of a courseware's native text and its factory.
#pragma once

#include <QObject>

namespace NiCwIfo {
class ICwIfo;
}

namespace NiMod {
namespace NiTranslator {

class ICwTranslator : public QObject {
  Q_OBJECT

 public:
  explicit ICwTranslator(QObject* parent = nullptr) : QObject(parent) {}
  // Translates the courseware's native text into the language; returns when the run has ended
  // (it serves events meanwhile). 0 or a failure code.
  virtual int iTranslateCw(NiCwIfo::ICwIfo* cw, const char* natvLang) = 0;

 signals:
  void sigCwTranslated();
};

// Makes the translator. Null when none is available. A test may put its own factory in front.
ICwTranslator* CreateCwTranslator(QObject* parent);
typedef ICwTranslator* (*TranslatorFactory)(QObject* parent);
// Replaces the factory (null: the built-in one); returns the previous one.
TranslatorFactory SetCwTranslatorFactory(TranslatorFactory factory);

}  // namespace NiTranslator
}  // namespace NiMod
