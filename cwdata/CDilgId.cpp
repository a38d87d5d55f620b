/*
 * Builds the key dialogues are compared and hashed by, from the written name or, without one, from
 * the times.
 */
#include "cwdata/CDilgId.h"

#include <functional>

#include "xmlstore/CXmlItemUtils.h"

namespace NmCwFileV3 {

CDilgId::CDilgId(const std::string& nm, int bms, int ems) : m_Name(aWrittenName(nm)) {
  // A named dialogue keeps both times at 0, so moving it in time does not change its identity.
  if (m_Name.empty()) {
    m_BMs = bms;
    m_EMs = ems;
  }
}

std::string CDilgId::aWrittenName(const std::string& nm) { return CXmlItemUtils::WrittenText(nm.c_str()); }

size_t CDilgId::SHash::operator()(const CDilgId& id) const {
  size_t h = std::hash<std::string>()(id.m_Name);
  h ^= (static_cast<size_t>(static_cast<unsigned>(id.m_BMs)) * 0x9e3779b97f4a7c15ull) + (h << 6) + (h >> 2);
  h ^= (static_cast<size_t>(static_cast<unsigned>(id.m_EMs)) * 0xbf58476d1ce4e5b9ull) + (h << 6) + (h >> 2);
  return h;
}

}  // namespace NmCwFileV3
