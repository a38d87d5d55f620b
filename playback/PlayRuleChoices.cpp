/*
 * Holds the fixed choices for repeat times, pauses and tempos, and converts between a row and the
 * value it stands for. Fill adds the rows in table order, so a combo box's row is also the table
 * index that Text, Times, Pause and Tempo expect. The IndexOf methods go the other way and mostly
 * fall back to a default row when the value has no entry.
 */
#include "playback/PlayRuleChoices.h"

#include <QComboBox>
#include <QCoreApplication>
#include <cmath>
#include <cstdlib>

namespace NmLrnBase {
namespace NmRule {

namespace {

const int kRepeatTimes[] = {1, 2, 3, 5, 10, 20};
const int kRepeatCount = sizeof(kRepeatTimes) / sizeof(kRepeatTimes[0]);

struct SPauseEntry {
  const char* text;
  // False for texts that are shown as written, without a translation lookup.
  bool translated;
  int type;
  int value;  // seconds for types 1 and 3; for type 2 the factor, in hundredths
};

// The order carries meaning: seconds fill rows 1 to 7, factors 8 to 15 and length offsets 16 to
// 21, and the lookups search only the rows of their own type.
const SPauseEntry kPauses[] = {
    {QT_TRANSLATE_NOOP("UiPlay", "None"), true, kPause_None, 0},
    {"1Sec", false, kPause_Seconds, 1},
    {"3Sec", false, kPause_Seconds, 3},
    {"5Sec", false, kPause_Seconds, 5},
    {"10Sec", false, kPause_Seconds, 10},
    {"20Sec", false, kPause_Seconds, 20},
    {"30Sec", false, kPause_Seconds, 30},
    {"60Sec", false, kPause_Seconds, 60},
    {QT_TRANSLATE_NOOP("UiPlay", "DilgLen"), true, kPause_DilgPercent, 100},
    {QT_TRANSLATE_NOOP("UiPlay", "1.5*DilgLen"), true, kPause_DilgPercent, 150},
    {QT_TRANSLATE_NOOP("UiPlay", "0.7*DilgLen"), true, kPause_DilgPercent, 70},
    {QT_TRANSLATE_NOOP("UiPlay", "2.0*DilgLen"), true, kPause_DilgPercent, 200},
    {QT_TRANSLATE_NOOP("UiPlay", "0.5*DilgLen"), true, kPause_DilgPercent, 50},
    {QT_TRANSLATE_NOOP("UiPlay", "3.0*DilgLen"), true, kPause_DilgPercent, 300},
    {QT_TRANSLATE_NOOP("UiPlay", "0.3*DilgLen"), true, kPause_DilgPercent, 30},
    {QT_TRANSLATE_NOOP("UiPlay", "0.2*DilgLen"), true, kPause_DilgPercent, 20},
    {QT_TRANSLATE_NOOP("UiPlay", "DilgLen+1Sec"), true, kPause_DilgPlus, 1},
    {QT_TRANSLATE_NOOP("UiPlay", "DilgLen-1Sec"), true, kPause_DilgPlus, -1},
    {QT_TRANSLATE_NOOP("UiPlay", "DilgLen+3Sec"), true, kPause_DilgPlus, 3},
    {QT_TRANSLATE_NOOP("UiPlay", "DilgLen-3Sec"), true, kPause_DilgPlus, -3},
    {QT_TRANSLATE_NOOP("UiPlay", "DilgLen+5Sec"), true, kPause_DilgPlus, 5},
    {QT_TRANSLATE_NOOP("UiPlay", "DilgLen-5Sec"), true, kPause_DilgPlus, -5},
};
const int kPauseCount = sizeof(kPauses) / sizeof(kPauses[0]);
// These positions must move with the table whenever a row is added or shifted.
const int kFirstFactor = 8;   // "DilgLen"
const int kLastFactor = 15;   // "0.2*DilgLen"
const int kFirstLenPlus = 16; // "DilgLen+1Sec"

struct STempoEntry {
  const char* text;
  int percent;
};

const STempoEntry kTempos[] = {
    {"100% Normal", 100}, {"90% Slow", 90},  {"80% Slow", 80},   {"70% Slow", 70},
    {"60% Slow", 60},     {"50% Slow", 50},  {"110% Fast", 110}, {"120% Fast", 120},
    {"140% Fast", 140},   {"160% Fast", 160}, {"200% Fast", 200},
};
const int kTempoCount = sizeof(kTempos) / sizeof(kTempos[0]);

double FactorOf(int index) { return kPauses[index].value / 100.0; }

}  // namespace

// --- repeat times ---

int RepeatChoices::Count() { return kRepeatCount; }

QString RepeatChoices::Text(int index) {
  return index >= 0 && index < kRepeatCount ? QString::number(kRepeatTimes[index]) : QString();
}

int RepeatChoices::Times(int index) {
  // A row outside the table, such as -1 from a combo box without a selection, means playing once.
  return index >= 0 && index < kRepeatCount ? kRepeatTimes[index] : 1;
}

int RepeatChoices::IndexOf(int times) {
  for (int i = 0; i < kRepeatCount; ++i)
    if (kRepeatTimes[i] == times) return i;
  // A count without an entry, such as 4, selects the first row, which is once.
  return 0;
}

void RepeatChoices::Fill(QComboBox* combo) {
  // Emptied first, so that filling again does not double the rows.
  combo->clear();
  for (int i = 0; i < kRepeatCount; ++i) combo->addItem(Text(i));
}

// --- pauses ---

int PauseChoices::Count() { return kPauseCount; }

QString PauseChoices::Text(int index) {
  if (index < 0 || index >= kPauseCount) return QString();
  const SPauseEntry& e = kPauses[index];
  return e.translated ? QCoreApplication::translate("UiPlay", e.text) : QString::fromLatin1(e.text);
}

bool PauseChoices::Pause(int index, SPlayPause* out) {
  // On failure *out stays untouched, so the caller must check the result before using it.
  if (!out || index < 0 || index >= kPauseCount) return false;
  out->type = kPauses[index].type;
  if (index >= kFirstFactor && index <= kLastFactor)
    out->value = static_cast<int>(FactorOf(index) * 100 + 0.05);
  else
    out->value = kPauses[index].value;
  return true;
}

int PauseChoices::IndexOf(int type, int value) {
  switch (type) {
    case kPause_None:
      return 0;
    case kPause_Seconds:
      for (int i = 1; i < kFirstFactor; ++i)
        if (kPauses[i].value == value) return i;
      // A length that is not offered, such as 15 seconds, becomes the 1 second row.
      return 1;
    case kPause_DilgPercent: {
      // Factors are compared with a tolerance because they are floating point. The entries lie at
      // least 0.1 apart, so two can't match: 150 gives 1.5 and finds row 9, while 120 matches
      // nothing and ends at row 8.
      const double factor = value / 100.0;
      for (int i = kFirstFactor; i <= kLastFactor; ++i)
        if (std::fabs(factor - FactorOf(i)) < 0.01) return i;
      return kFirstFactor;
    }
    case kPause_DilgPlus:
      // +1 is the fallback entry, so only the others are looked up.
      for (int i = kFirstLenPlus + 1; i < kPauseCount; ++i)
        if (kPauses[i].value == value) return i;
      return kFirstLenPlus;
    default:
      // An unknown type has no fallback row; Text turns -1 into an empty string and Pause refuses
      // it.
      return -1;
  }
}

void PauseChoices::Fill(QComboBox* combo) {
  combo->clear();
  for (int i = 0; i < kPauseCount; ++i) combo->addItem(Text(i));
}

// --- tempos ---

int TempoChoices::Count() { return kTempoCount; }

QString TempoChoices::Text(int index) {
  return index >= 0 && index < kTempoCount ? QString::fromLatin1(kTempos[index].text) : QString();
}

int TempoChoices::Tempo(int index) {
  return index >= 0 && index < kTempoCount ? kTempos[index].percent : 100;
}

int TempoChoices::IndexOf(int percent) {
  // Rounds to the nearest ten: 94 gives 99 / 10 = 9 and finds the 90% row, while 95 gives 10 and
  // counts as normal speed.
  const int tens = (percent + 5) / 10;  // truncates towards zero
  if (tens == 10) return 0;
  for (int i = 1; i < kTempoCount; ++i)
    if (kTempos[i].percent == tens * 10) return i;
  // A rounded tempo without an entry, such as 130, also falls back to normal speed.
  return 0;
}

void TempoChoices::Fill(QComboBox* combo) {
  // Clearing drops the selection, and the first row added then becomes current, so a caller has to
  // select its own row after filling.
  combo->clear();
  for (int i = 0; i < kTempoCount; ++i) combo->addItem(Text(i));
}

}  // namespace NmRule
}  // namespace NmLrnBase
