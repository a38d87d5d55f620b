// What the study text view and its columns share: the mark colour, the level range of the
// difficulty colour table, and the dictionary look-up under the mouse.
#pragma once

#include <QColor>

namespace NiDll {
namespace NiDict {
class IDict;
}
}  // namespace NiDll

namespace NiCwIfo {
class ICwIfo;
}

namespace UiDrawCw {

// Blue: the played dialogue and the position column's mark.
const QColor& MarkColor();

// Levels 0 to LevelCount() - 1; six while the colour table is not built.
int LevelCount();
// A stored level read as an unsigned byte and held below the level count.
int ClampLevel(signed char stored);
// The colour of a level already clamped.
QColor LevelColor(int level);

// The look-up object of the dictionary library, or null when the library is missing.
NiDll::NiDict::IDict* StudyDict();
// Replaces where StudyDict gets the object from (null restores the library binding).
void SetStudyDictSource(NiDll::NiDict::IDict* (*source)());

// The courseware's target-language code for the look-up, "en" when it names none.
const char* TargetLangCode(NiCwIfo::ICwIfo* cw);

}  // namespace UiDrawCw
