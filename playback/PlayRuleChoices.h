// The fixed choice lists of repeat times, pauses and tempos, with the mapping between a list index
// and a rule value. The rule choice combos and the rule labels offer exactly these lists.
#pragma once

#include <QString>

#include "CwSettingTypes.h"

class QComboBox;

namespace NmLrnBase {
namespace NmRule {

struct RepeatChoices {
  static int Count();
  static QString Text(int index);
  // The play count of an entry; 1 for an index outside the list.
  static int Times(int index);
  // The entry of that count; 0 ("1") for a count not in the list.
  static int IndexOf(int times);
  // Replaces the combo's entries with the list.
  static void Fill(QComboBox* combo);
};

struct PauseChoices {
  static int Count();
  // Translated where the entry's text is a word ("None", "DilgLen..."), as it is otherwise.
  static QString Text(int index);
  // {type, value} of an entry; false for an index outside the list.
  static bool Pause(int index, SPlayPause* out);
  // The entry for a pause rule; -1 for a type other than 0 to 3 (the selection stays).
  static int IndexOf(int type, int value);
  static void Fill(QComboBox* combo);
};

struct TempoChoices {
  static int Count();
  static QString Text(int index);
  // Percent of an entry; 100 for an index outside the list.
  static int Tempo(int index);
  // The entry of the percentage taken to the nearest ten; "100% Normal" when it has none.
  static int IndexOf(int percent);
  static void Fill(QComboBox* combo);
};

}  // namespace NmRule
}  // namespace NmLrnBase
