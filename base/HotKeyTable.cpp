/*
 * Holds one key combination and its display text for each action id. InitGlobalHotKey copies the
 * constant rows into the static table, builds the texts that a row leaves null, and then publishes
 * the table through g_pHotKeys. Lookups go by action id and only read the entries, so
 * initialisation must come first. Several actions share a key, such as ids 4 and 45 with Home, so
 * a key code alone does not identify an action.
 */
#include "base/HotKeyTable.h"

#include <QCoreApplication>
#include <Qt>

namespace NmAppBase {

namespace {

// Held as plain ints so that a modifier and a key can be or-ed into one code.
const int kCtrl = Qt::ControlModifier;
const int kShift = Qt::ShiftModifier;
const int kAlt = Qt::AltModifier;
// Covers the bits below the modifiers: Ctrl with Left reduces to Left, and the high bit that marks
// non-character keys such as Home is kept.
const int kKeyMask = 0x01FFFFFF;

// The position in kRows is the action id, so inserting or removing a row shifts the ids of those
// after it. A fixed text is used as it stands, without added quotation marks.
struct SHotKeyRow {
  int qtKey;
  const char* text;  // null: named by KeyToText
};

// Indexed by action id.
const SHotKeyRow kRows[CHotKeyV2::kActionCount] = {
    {kCtrl | Qt::Key_O, nullptr},        // 0
    {kCtrl | Qt::Key_1, nullptr},        // 1
    {kCtrl | Qt::Key_2, nullptr},        // 2
    {kCtrl | Qt::Key_3, nullptr},        // 3
    {Qt::Key_Home, nullptr},             // 4
    {Qt::Key_End, nullptr},              // 5
    {Qt::Key_Z, nullptr},                // 6
    {Qt::Key_B, nullptr},                // 7
    {Qt::Key_X, nullptr},                // 8
    {Qt::Key_C, nullptr},                // 9
    {Qt::Key_Space, nullptr},            // 10
    {Qt::Key_V, nullptr},                // 11
    {kCtrl | Qt::Key_Left, nullptr},     // 12
    {kCtrl | Qt::Key_Right, nullptr},    // 13
    {Qt::Key_Left, nullptr},             // 14
    {Qt::Key_Right, nullptr},            // 15
    {kCtrl | Qt::Key_Less, nullptr},     // 16
    {kCtrl | Qt::Key_Greater, nullptr},  // 17
    {kCtrl | Qt::Key_Q, nullptr},        // 18
    {kCtrl | Qt::Key_Up, nullptr},       // 19
    {kCtrl | Qt::Key_W, nullptr},        // 20
    {kCtrl | Qt::Key_Down, nullptr},     // 21
    {kCtrl | Qt::Key_S, nullptr},        // 22
    {Qt::Key_Up, nullptr},               // 23
    {Qt::Key_W, nullptr},                // 24
    {Qt::Key_Down, nullptr},             // 25
    {Qt::Key_S, nullptr},                // 26
    {Qt::Key_Comma, nullptr},            // 27
    {Qt::Key_Period, nullptr},           // 28
    {Qt::Key_PageUp, nullptr},           // 29
    {Qt::Key_PageDown, nullptr},         // 30
    {kCtrl | Qt::Key_1, nullptr},        // 31
    {kCtrl | Qt::Key_2, nullptr},        // 32
    {kCtrl | Qt::Key_3, nullptr},        // 33
    {Qt::Key_A, "A"},                    // 34
    {Qt::Key_S, nullptr},                // 35
    {Qt::Key_D, nullptr},                // 36
    {Qt::Key_F, nullptr},                // 37
    {Qt::Key_G, nullptr},                // 38
    {kCtrl | Qt::Key_Z, nullptr},        // 39
    {kCtrl | Qt::Key_Y, nullptr},        // 40
    {kCtrl | Qt::Key_S, nullptr},        // 41
    {Qt::Key_I, nullptr},                // 42
    {Qt::Key_O, nullptr},                // 43
    {Qt::Key_P, nullptr},                // 44
    {Qt::Key_Home, nullptr},             // 45
    {Qt::Key_End, nullptr},              // 46
    {Qt::Key_Z, nullptr},                // 47
    {Qt::Key_B, nullptr},                // 48
    {Qt::Key_A, nullptr},                // 49
    {Qt::Key_S, nullptr},                // 50
    {Qt::Key_D, nullptr},                // 51
    {Qt::Key_A, nullptr},                // 52
    {Qt::Key_S, nullptr},                // 53
    {Qt::Key_D, nullptr},                // 54
    {CHotKeyV2::kNoKey, "None"},         // 55
};

CHotKeyV2 g_hotKeyTable;

}  // namespace

// Null until InitGlobalHotKey has run.
IHotKey* g_pHotKeys = nullptr;

bool CHotKeyV2::IsHotKey(int actionId, int qtKey) {
  if (actionId < 0 || actionId >= kActionCount) return false;
  // Compares the whole code, modifiers included: for action 0, Ctrl+O matches but Ctrl+Shift+O
  // does not. Any other modifier bit in qtKey, such as the keypad's, also prevents a match.
  return m_entries[actionId].qtKey == qtKey;
}

QString CHotKeyV2::GetHotKeyText(int actionId) {
  // An id outside 0 to 55 gives a null string instead of reading past the array.
  if (actionId < 0 || actionId >= kActionCount) return QString();
  return m_entries[actionId].text;
}

// Texts are translated here and stored, so a translator installed later has no effect on them
// until the table is filled again.
void CHotKeyV2::Fill() {
  for (int id = 0; id < kActionCount; ++id) {
    SHotKeyEntry& e = m_entries[id];
    e.actionId = id;
    e.qtKey = kRows[id].qtKey;
    e.text = kRows[id].text ? QString::fromLatin1(kRows[id].text) : KeyToText(kRows[id].qtKey);
  }
}

// Modifiers come in the fixed order Ctrl, Shift, Alt. Ctrl or-ed with Key_Less gives "Ctrl+<",
// quotation marks included.
QString CHotKeyV2::KeyToText(int qtKey) {
  QString text(QLatin1Char('"'));
  if (qtKey & kCtrl) text += QLatin1String("Ctrl+");
  if (qtKey & kShift) text += QLatin1String("Shift+");
  if (qtKey & kAlt) text += QLatin1String("Alt+");
  const int key = qtKey & kKeyMask;
  // In this range Qt's key codes equal the Latin-1 character codes, so the code itself is the
  // character. Space is 32, just below it, and is spelled out in the switch.
  if (key >= 33 && key <= 160) {
    text += QChar(key);
  } else {
    switch (key) {
      case Qt::Key_Space: text += QCoreApplication::translate("QObject", "Space"); break;
      case Qt::Key_Home: text += QLatin1String("Home"); break;
      case Qt::Key_End: text += QLatin1String("End"); break;
      case Qt::Key_Left: text += QCoreApplication::translate("QObject", "Left Arrow"); break;
      case Qt::Key_Up: text += QCoreApplication::translate("QObject", "Up Arrow"); break;
      case Qt::Key_Right: text += QCoreApplication::translate("QObject", "Right Arrow"); break;
      case Qt::Key_Down: text += QCoreApplication::translate("QObject", "Down Arrow"); break;
      case Qt::Key_PageUp: text += QLatin1String("Pg Up"); break;
      case Qt::Key_PageDown: text += QLatin1String("Pg Dn"); break;
      // A key without a name adds nothing, leaving only the modifiers between the quotation marks.
      // kNoKey would end here too, which is why its row carries a fixed text.
      default: break;
    }
  }
  text += QLatin1Char('"');
  return text;
}

// The table is filled before the pointer is set, so a caller that finds g_pHotKeys set also finds
// the bindings. Calling it again refills the same table.
int InitGlobalHotKey() {
  g_hotKeyTable.Fill();
  g_pHotKeys = &g_hotKeyTable;
  return 0;
}

}  // namespace NmAppBase
