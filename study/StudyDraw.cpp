/*
 * Gives the study views their mark colour, level range and level colours, the dictionary object
 * and the language code for look-ups, each with a fallback when its source has nothing to offer.
 */
#include "study/StudyDraw.h"

#include "AppCwIfo.h"
#include "shell/CDictDllWrapper.h"
#include "shell/DiffColor.h"

namespace UiDrawCw {

namespace {

NiDll::NiDict::IDict* (*g_DictSource)() = nullptr;

}  // namespace

const QColor& MarkColor() {
  static const QColor mark(Qt::blue);
  return mark;
}

int LevelCount() {
  const int n = GetDiffColorCount();
  return n > 0 ? n : 6;
}

// The byte is read unsigned, so with six levels a stored -1 becomes 255 and then 5, never a
// negative index.
int ClampLevel(signed char stored) {
  const int level = static_cast<unsigned char>(stored);
  const int top = LevelCount() - 1;
  return level > top ? top : level;
}

QColor LevelColor(int level) { return GetDiffColor(static_cast<short>(level)); }

NiDll::NiDict::IDict* StudyDict() {
  return g_DictSource ? g_DictSource() : NiDll::NiDict::CDictDllWrapper::GetDict();
}

void SetStudyDictSource(NiDll::NiDict::IDict* (*source)()) { g_DictSource = source; }

const char* TargetLangCode(NiCwIfo::ICwIfo* cw) {
  NiCwIfo::ICwIfoTrgt* trgt = cw ? cw->getIntfTrgt() : nullptr;
  const char* lang = trgt ? trgt->iGetLang() : nullptr;
  return lang && *lang ? lang : "en";
}

}  // namespace UiDrawCw
