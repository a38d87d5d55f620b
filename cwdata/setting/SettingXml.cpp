/*
 * Reads and writes single settings values as child elements or attributes by forwarding to
 * CXmlItemUtils with one fixed set of error arguments. The AttrOrChild readers try the attribute
 * first and then the child reader of the same kind, while enumerations travel as text through a
 * conversion function given by the caller. No state is kept between calls, and a void reader gives
 * its caller no sign that an item was missing.
 */
#include "cwdata/setting/SettingXml.h"

#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmMtrlHistSetting {

namespace {

// The settings never throw from the store's helpers and keep no error code.
constexpr bool kNoThrow = false;
constexpr int kNoCode = 0;
const char kNoText[] = "";

}  // namespace

void ReadChildEnum(NmXml::IXmlElement* elem, const char* name, int& field, FnTextToEnum fromText) {
  std::string text;
  // An empty text keeps the field, but a text unknown to fromText overwrites it with that table's
  // fallback: "Whatever" as a rule type gives 0, not the old value.
  if (ReadChildText(elem, name, text) && !text.empty()) field = fromText(text.c_str());
}

void ReadChildBool(NmXml::IXmlElement* elem, const char* name, bool& field) {
  CXmlItemUtils::GetChildBool(elem, name, field, kNoThrow, kNoCode, kNoText, nullptr);
}

void ReadChildInt(NmXml::IXmlElement* elem, const char* name, int& field) {
  CXmlItemUtils::GetChildInt(elem, name, field, kNoThrow, kNoCode, kNoText, nullptr);
}

bool ReadChildText(NmXml::IXmlElement* elem, const char* name, std::string& out) {
  return CXmlItemUtils::GetChildText(elem, name, out, kNoThrow, kNoCode, kNoText, nullptr) == 0;
}

int AddChildText(NmXml::IXmlElement* elem, const char* name, const char* text) {
  return CXmlItemUtils::AddChildText(elem, name, text, kNoThrow, kNoCode, kNoText, nullptr);
}

int AddChildBool(NmXml::IXmlElement* elem, const char* name, bool value) {
  return CXmlItemUtils::AddChildBool(elem, name, value, kNoThrow, kNoCode, kNoText, nullptr);
}

int AddChildInt(NmXml::IXmlElement* elem, const char* name, int value) {
  return CXmlItemUtils::AddChildInt(elem, name, value, kNoThrow, kNoCode, kNoText, nullptr);
}

bool ReadAttrOrChildText(NmXml::IXmlElement* elem, const char* name, std::string& out) {
  if (CXmlItemUtils::GetAttrText(elem, name, out, kNoThrow, kNoCode, kNoText, nullptr) == 0)
    return true;
  // Reached only when the attribute read returns nonzero, so an attribute that was found hides a
  // child of the same name.
  return ReadChildText(elem, name, out);
}

void ReadAttrOrChildEnum(NmXml::IXmlElement* elem, const char* name, int& field,
                         FnTextToEnum fromText) {
  std::string text;
  // Both sources share one conversion, so Type="Impt" as an attribute and a Type child holding
  // Impt load the same value.
  if (ReadAttrOrChildText(elem, name, text) && !text.empty()) field = fromText(text.c_str());
}

void ReadAttrOrChildBool(NmXml::IXmlElement* elem, const char* name, bool& field) {
  if (CXmlItemUtils::GetAttrBool(elem, name, field, kNoThrow, kNoCode, kNoText, nullptr) == 0)
    return;
  // The field still holds the caller's value here, and it stays if the child is missing too.
  ReadChildBool(elem, name, field);
}

void ReadAttrOrChildInt(NmXml::IXmlElement* elem, const char* name, int& field) {
  if (CXmlItemUtils::GetAttrInt(elem, name, field, kNoThrow, kNoCode, kNoText, nullptr) == 0)
    return;
  ReadChildInt(elem, name, field);
}

int SetAttrText(NmXml::IXmlElement* elem, const char* name, const char* text) {
  return CXmlItemUtils::SetAttrText(elem, name, text, kNoThrow, kNoCode, kNoText, nullptr);
}

int SetAttrBool(NmXml::IXmlElement* elem, const char* name, bool value) {
  return CXmlItemUtils::SetAttrBool(elem, name, value, kNoThrow, kNoCode, kNoText, nullptr);
}

int SetAttrInt(NmXml::IXmlElement* elem, const char* name, int value) {
  return CXmlItemUtils::SetAttrInt(elem, name, value, kNoThrow, kNoCode, kNoText, nullptr);
}

}  // namespace NmMtrlHistSetting
