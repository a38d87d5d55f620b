// Texts translated in the context "QObject" come from the translator of LangTestEnv.cpp.
#include <gtest/gtest.h>

#include <Qt>

#include "base/HotKeyTable.h"

using NmAppBase::CHotKeyV2;

namespace {

// Kept as int so that a modifier and a key code join with | into the single int that IsHotKey
// takes.
const int kCtrl = Qt::ControlModifier;
const int kShift = Qt::ShiftModifier;
const int kAlt = Qt::AltModifier;

// Runs the init on each call, so a test that uses it works alone or in any order. The init must
// therefore bear being repeated.
NmAppBase::IHotKey* Table() {
  NmAppBase::InitGlobalHotKey();
  return NmAppBase::g_pHotKeys;
}

// An entry that was never filled has no text and equals key 0, unlike an id outside the table,
// which matches nothing.
TEST(HotKey, UnfilledTable) {
  CHotKeyV2 table;
  EXPECT_TRUE(table.GetHotKeyText(0).isEmpty());
  EXPECT_FALSE(table.IsHotKey(0, kCtrl | Qt::Key_O));
  EXPECT_TRUE(table.IsHotKey(0, 0));
}

TEST(HotKey, Texts) {
  ASSERT_EQ(NmAppBase::InitGlobalHotKey(), 0);
  NmAppBase::IHotKey* keys = NmAppBase::g_pHotKeys;
  ASSERT_NE(keys, nullptr);
  // "Pfeil links" shows that the arrow's name is translated, while "Home" must stay although the
  // translator offers a text for it. Ids 34 and 55 give their text without quotes.
  struct {
    int id;
    const char* text;
  } cases[] = {
      {0, "\"Ctrl+O\""},  {1, "\"Ctrl+1\""},       {3, "\"Ctrl+3\""},
      {4, "\"Home\""},    {5, "\"End\""},          {6, "\"Z\""},
      {10, "\"Space\""},  {12, "\"Ctrl+Pfeil links\""}, {13, "\"Ctrl+Right Arrow\""},
      {14, "\"Pfeil links\""}, {16, "\"Ctrl+<\""}, {17, "\"Ctrl+>\""},
      {19, "\"Ctrl+Up Arrow\""}, {21, "\"Ctrl+Down Arrow\""}, {22, "\"Ctrl+S\""},
      {23, "\"Up Arrow\""}, {27, "\",\""},         {28, "\".\""},
      {29, "\"Pg Up\""},  {30, "\"Pg Dn\""},       {34, "A"},
      {39, "\"Ctrl+Z\""}, {40, "\"Ctrl+Y\""},      {45, "\"Home\""},
      {49, "\"A\""},      {54, "\"D\""},           {55, "None"},
  };
  for (const auto& c : cases) EXPECT_EQ(keys->GetHotKeyText(c.id), QString(c.text)) << c.id;
  // The ids run from 0 to 55, so these are the nearest ones outside.
  EXPECT_TRUE(keys->GetHotKeyText(-1).isEmpty());
  EXPECT_TRUE(keys->GetHotKeyText(56).isEmpty());
}

TEST(HotKey, IsHotKey) {
  NmAppBase::IHotKey* keys = Table();
  // The whole value must match: an added Shift, a missing Ctrl or the keypad flag makes it false.
  // One key may serve several ids, as Ctrl+S does for 22 and 41.
  struct {
    int id;
    int key;
    bool expected;
  } cases[] = {
      {22, kCtrl | Qt::Key_S, true},
      {22, kCtrl | kShift | Qt::Key_S, false},
      {41, kCtrl | Qt::Key_S, true},
      {26, Qt::Key_S, true},
      {26, kCtrl | Qt::Key_S, false},
      {0, kCtrl | Qt::Key_O, true},
      {0, kCtrl | kShift | Qt::Key_O, false},
      {0, Qt::Key_O, false},
      {1, kCtrl | Qt::Key_1, true},
      {1, kCtrl | Qt::KeypadModifier | Qt::Key_1, false},
      {31, kCtrl | Qt::Key_1, true},
      {10, Qt::Key_Space, true},
      {16, kCtrl | Qt::Key_Less, true},
      {29, Qt::Key_PageUp, true},
      {12, kCtrl | Qt::Key_Left, true},
      {12, Qt::Key_Left, false},
      {-1, 0, false},
      {56, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(keys->IsHotKey(c.id, c.key), c.expected) << c.id << " " << c.key;
}

TEST(HotKey, NoneMatchesNoRealKey) {
  NmAppBase::IHotKey* keys = Table();
  const int modifiers[] = {0, kCtrl, kShift, kAlt, kCtrl | kShift, kCtrl | kAlt, int(Qt::KeypadModifier)};
  for (int mod : modifiers) {
    // The bare kNoKey is the one value that may match id 55; with a modifier it may not.
    for (int key = 0; key <= 0x10FFFF; ++key)  // every Unicode key code
      if (keys->IsHotKey(55, mod | key) && !(mod == 0 && key == CHotKeyV2::kNoKey))
        ADD_FAILURE() << std::hex << (mod | key);
    // Special keys start at 0x01000000, above the Unicode codes and below the modifier bits.
    // Key_unknown lies beyond this loop and is tried on its own.
    for (int key = Qt::Key_Escape; key <= Qt::Key_Escape + 0x10000; ++key)  // the special keys
      ASSERT_FALSE(keys->IsHotKey(55, mod | key)) << std::hex << (mod | key);
    EXPECT_FALSE(keys->IsHotKey(55, mod | Qt::Key_unknown));
  }
}

TEST(HotKey, KeyToText) {
  // Modifiers are written in the order Ctrl, Shift, Alt. A key without a name, such as F1 or 161,
  // gives an empty pair of quotes, while 160 still gives its character.
  struct {
    int key;
    const char* text;
  } cases[] = {
      {kAlt | Qt::Key_F, "\"Alt+F\""},
      {Qt::Key_F1, "\"\""},
      {kCtrl | kShift | kAlt | Qt::Key_X, "\"Ctrl+Shift+Alt+X\""},
      {kShift | Qt::Key_Home, "\"Shift+Home\""},
      {Qt::Key_Down, "\"Down Arrow\""},
      {Qt::Key_Exclam, "\"!\""},
      {160, "\"\xC2\xA0\""},
      {161, "\"\""},
      {CHotKeyV2::kNoKey, "\"\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CHotKeyV2::KeyToText(c.key), QString::fromUtf8(c.text)) << std::hex << c.key;
}

}  // namespace
