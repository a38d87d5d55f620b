// Field access of the learning settings over the XML store: one value per child element or
// attribute. Readers leave the field unchanged when the item is missing or has no text.
#pragma once

#include <string>

namespace NmXml {
class IXmlElement;
}

namespace NmMtrlHistSetting {

using FnTextToEnum = int (*)(const char*);

// Child elements.
void ReadChildEnum(NmXml::IXmlElement* elem, const char* name, int& field, FnTextToEnum fromText);
void ReadChildBool(NmXml::IXmlElement* elem, const char* name, bool& field);
void ReadChildInt(NmXml::IXmlElement* elem, const char* name, int& field);
// True when the child exists; its text ("" without one) goes to out.
bool ReadChildText(NmXml::IXmlElement* elem, const char* name, std::string& out);
// 0, or -1 when the child cannot be added.
int AddChildText(NmXml::IXmlElement* elem, const char* name, const char* text);
int AddChildBool(NmXml::IXmlElement* elem, const char* name, bool value);
int AddChildInt(NmXml::IXmlElement* elem, const char* name, int value);

// The attribute of that name, or else the child element of that name.
bool ReadAttrOrChildText(NmXml::IXmlElement* elem, const char* name, std::string& out);
void ReadAttrOrChildEnum(NmXml::IXmlElement* elem, const char* name, int& field,
                         FnTextToEnum fromText);
void ReadAttrOrChildBool(NmXml::IXmlElement* elem, const char* name, bool& field);
void ReadAttrOrChildInt(NmXml::IXmlElement* elem, const char* name, int& field);
// 0, or -1 when the attribute cannot be set.
int SetAttrText(NmXml::IXmlElement* elem, const char* name, const char* text);
int SetAttrBool(NmXml::IXmlElement* elem, const char* name, bool value);
int SetAttrInt(NmXml::IXmlElement* elem, const char* name, int value);

}  // namespace NmMtrlHistSetting
