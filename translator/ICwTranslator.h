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
  // Translates the courseware's missing native texts into the language; returns when the run
  // has ended (it serves events meanwhile). 0, or 0x50402 when a language is not supported.
  virtual int iTranslateCw(NiCwIfo::ICwIfo* cw, const char* natvLang) = 0;
  // Whether a run would fill native texts of the courseware (loaded for learning): some
  // dialogues lack theirs, enough for a run to start, and its languages can be translated. The
  // native language is asked for only then.
  virtual bool iHasTextToTranslate(NiCwIfo::ICwIfo* cw) = 0;
  // Asks the run under way to end within a second, without applying its translations; nothing
  // when no run is under way. Safe to call from inside the run's local loop.
  virtual void iAbort() {}

 signals:
  // After each batch: the first and the last dialogue index that its scan looked at.
  void sigDilgTransed(int a_BeginIdx, int a_EndIdx);
  // After a run's translations were written and saved.
  void sigCwTranslated();
};

// Whether a translation service is configured (read quietly from the options): without one a
// run starts nothing, and nothing needs asking for it.
bool TranslationServiceConfigured();

// Makes the translator (the built-in one unless a test put its own factory in front).
ICwTranslator* CreateCwTranslator(QObject* parent);
typedef ICwTranslator* (*TranslatorFactory)(QObject* parent);
// Replaces the factory (null: the built-in one); returns the previous one.
TranslatorFactory SetCwTranslatorFactory(TranslatorFactory factory);

}  // namespace NiTranslator
}  // namespace NiMod
