// The program-wide table of keyboard actions: one key combination and its tooltip text per action.
#pragma once

#include <QString>

namespace NmAppBase {

// Handed unchanged to the network library; the program keeps ownership.
class IHotKey {
 public:
  // True when the action's entry has exactly this key code (Qt key or-ed with modifier bits).
  virtual bool IsHotKey(int actionId, int qtKey) = 0;
  // The entry's text, e.g. for "Hotkey: " tooltips.
  virtual QString GetHotKeyText(int actionId) = 0;

 protected:
  ~IHotKey() = default;
};

struct SHotKeyEntry {
  int actionId = 55;
  int qtKey = 0;
  QString text;
};

class CHotKeyV2 : public IHotKey {
 public:
  enum { kActionCount = 56, kNoKey = 0xFFFFF };

  bool IsHotKey(int actionId, int qtKey) override;
  QString GetHotKeyText(int actionId) override;

  // Fills the table with the program's bindings.
  void Fill();
  // Names a key combination within quotation marks: "Ctrl+Shift+Alt+key".
  static QString KeyToText(int qtKey);

 private:
  SHotKeyEntry m_entries[kActionCount];
};

// Fills the static table and points g_pHotKeys at it; 0.
int InitGlobalHotKey();

extern IHotKey* g_pHotKeys;

}  // namespace NmAppBase
