/*
 * Keeps named options in memory and writes them out as a text file when a file name is set. Names
 * pass through Lower on every access, so the setters, the getters and the defaults of the
 * constructor meet at the same key. The setters mark the store as modified, and SaveOptions does
 * nothing until that mark is set.
 */
#include "subtitles/OptionStore.h"

#include <vector>

#include "subtitles/ScribaCommon.h"
#include "subtitles/TextLineWriter.h"

using namespace NmScriba;

OptionStore::OptionStore() {
  // The plain-text format's settings have values from the start, so that a .txt reads the
  // same whatever was loaded before.
  m_options[Lower(L"Text actor separator")].StoreText(std::wstring());
  m_options[Lower(L"Text comment starter")].StoreText(std::wstring());
  m_options[Lower(L"Timing Default Duration")].StoreInt(5000);
  m_options[Lower(L"Save Charset")].StoreText(L"UTF-8");
}

OptionStore& OptionStore::Get() {
  static OptionStore store;
  return store;
}

void OptionStore::SetTextOption(const std::wstring& name, const std::wstring& value) {
  m_options[Lower(name)].StoreText(value);
  m_modified = true;
}

void OptionStore::SetIntOption(const std::wstring& name, int value) {
  m_options[Lower(name)].StoreInt(value);
  m_modified = true;
}

const VariableData& OptionStore::Find(const std::wstring& name) const {
  auto it = m_options.find(Lower(name));
  // Throws a std::wstring holding the name as the caller spelled it; a handler for std::exception
  // does not catch it.
  if (it == m_options.end()) throw std::wstring(name);
  return it->second;
}

int OptionStore::GetIntOption(const std::wstring& name) const { return Find(name).ToInt(); }
std::wstring OptionStore::GetTextOption(const std::wstring& name) const { return Find(name).ToText(); }
bool OptionStore::HasOption(const std::wstring& name) const { return m_options.count(Lower(name)) != 0; }

// Moves entry to the front of a numbered list. With a maximum of 3 and A, B, C stored, pushing D
// gives D, A, B, and pushing B gives B, A, C. The option "<list> max" must exist, or the call
// throws before it changes anything.
void OptionStore::PushRecentEntry(const std::wstring& entry, const std::wstring& list) {
  const int max = GetIntOption(list + L" max");
  std::vector<std::wstring> kept;
  for (int i = 1; i <= max; ++i) {
    const std::wstring key = list + Format(" #%i", i);
    // The numbers run without gaps, so the first missing one ends the list.
    if (!HasOption(key)) break;
    const std::wstring v = GetTextOption(key);
    if (v != entry) kept.push_back(v);
  }
  // Written only after the old values are collected, since it overwrites the first of them.
  SetTextOption(list + L" #1", entry);
  int count = static_cast<int>(kept.size());
  if (count > max - 1) count = max - 1;
  for (int i = 0; i < count; ++i) SetTextOption(list + Format(" #%i", i + 2), kept[i]);
  SaveOptions();
}

void OptionStore::SaveOptions() {
  if (!m_modified) return;
  // The store has no file unless one is given; then saving is only forgetting the change.
  if (!m_fileName.empty()) {
    TextLineWriter w(m_fileName, L"UTF-8");
    w.WriteLine(L"[Config]", true);
    for (const auto& kv : m_options) w.WriteLine(kv.first + L"=" + kv.second.ToText(), true);
    w.Close();
  }
  m_modified = false;
}
