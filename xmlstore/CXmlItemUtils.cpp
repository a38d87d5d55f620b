/*
 * Moves single values between program variables and an IXmlElement, turning each outcome into 0 or
 * a call to Fail. Child helpers go through Child or NewChild, which fold a null element or name
 * into the missing-item case; attribute helpers check the element themselves and hand the name
 * straight to it. Binary values travel as text, encoded before they are stored and decoded into
 * the caller's buffer after a read. No state is kept between calls.
 */
#include "xmlstore/CXmlItemUtils.h"

#include <cstring>

#include "base/CBaseNCodec.h"
#include "xmlstore/CXmlWriter.h"
#include "xmlstore/IXmlParser.h"

using NmXml::IXmlElement;

namespace {

IXmlElement* Child(IXmlElement* elem, const char* name) {
  return (elem && name) ? elem->FirstChildElement(name) : nullptr;
}

IXmlElement* NewChild(IXmlElement* elem, const char* name) {
  return (elem && name) ? elem->AddChildElement(name) : nullptr;
}

// The capacity check precedes the cast because a negative int would become a huge unsigned size.
// The decoder's result is not passed on, so the binary getters return 0 once the item exists,
// whatever its text decodes to. text must not be null, since strlen reads it.
void Decode(const char* text, unsigned char* buf, int capacity) {
  if (!buf || capacity <= 0) return;
  NmUtils::NmHash::DecodeTxt64(text, static_cast<unsigned>(std::strlen(text)), buf,
                               static_cast<unsigned>(capacity));
}

}  // namespace

// Throws the pointer, not a copy of the message: the text must outlive the unwinding, as a string
// literal does, and a handler must catch const char*. Without a_bThrow neither code nor text is
// used, so *a_pErrCode keeps its old value and -1 is the only sign.
int CXmlItemUtils::Fail(bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  if (!a_bThrow) return -1;
  if (a_pErrCode) *a_pErrCode = a_nErrCode;
  const char* text = a_szErrText ? a_szErrText : "XML item missing!";
  throw text;
}

int CXmlItemUtils::GetChildText(IXmlElement* a_pElem, const char* a_szName, std::string& a_strOut,
                                bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  IXmlElement* child = Child(a_pElem, a_szName);
  if (!child) return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  // The assignment needs a non-null pointer from GetText; it copies the text, so a_strOut does not
  // depend on the tree afterwards.
  a_strOut = child->GetText();
  return 0;
}

int CXmlItemUtils::AddChildText(IXmlElement* a_pElem, const char* a_szName, const char* a_szText,
                                bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  // The child is added before its text is set, so when SetText fails nothing here takes the child
  // out again. Null text is written as an empty string.
  IXmlElement* child = NewChild(a_pElem, a_szName);
  if (!child || child->SetText(a_szText ? a_szText : "") != 0)
    return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  return 0;
}

int CXmlItemUtils::GetChildBool(IXmlElement* a_pElem, const char* a_szName, bool& a_bOut,
                                bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  IXmlElement* child = Child(a_pElem, a_szName);
  if (!child) return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  // The status is dropped, so only a missing child fails and a 0 does not prove that a_bOut was
  // written. Callers need a default in it first: preset to true, it is still true after a child
  // without text.
  child->GetTextBool(&a_bOut);
  return 0;
}

int CXmlItemUtils::AddChildBool(IXmlElement* a_pElem, const char* a_szName, bool a_bValue,
                                bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  IXmlElement* child = NewChild(a_pElem, a_szName);
  if (!child || child->SetTextBool(a_bValue) != 0) return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  return 0;
}

int CXmlItemUtils::GetChildInt(IXmlElement* a_pElem, const char* a_szName, int& a_nOut,
                               bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  IXmlElement* child = Child(a_pElem, a_szName);
  if (!child) return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  // The status is dropped as in GetChildBool, so a_nOut needs a default too.
  child->GetTextInt(&a_nOut);
  return 0;
}

int CXmlItemUtils::AddChildInt(IXmlElement* a_pElem, const char* a_szName, int a_nValue,
                               bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  IXmlElement* child = NewChild(a_pElem, a_szName);
  if (!child || child->SetTextInt(a_nValue) != 0) return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  return 0;
}

int CXmlItemUtils::GetChildBinary(IXmlElement* a_pElem, const char* a_szName, unsigned char* a_pBuf,
                                  int a_nCapacity, bool a_bThrow, int a_nErrCode, const char* a_szErrText,
                                  int* a_pErrCode) {
  IXmlElement* child = Child(a_pElem, a_szName);
  if (!child) return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  Decode(child->GetText(), a_pBuf, a_nCapacity);
  return 0;
}

int CXmlItemUtils::AddChildBinary(IXmlElement* a_pElem, const char* a_szName, const unsigned char* a_pData,
                                  int a_nLength, bool a_bThrow, int a_nErrCode, const char* a_szErrText,
                                  int* a_pErrCode) {
  IXmlElement* child = NewChild(a_pElem, a_szName);
  if (!child) return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  const std::string text = NmUtils::NmHash::EncodeTxt64(a_pData, a_nLength);
  if (child->SetText(text.c_str()) != 0) return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  return 0;
}

int CXmlItemUtils::GetAttrText(IXmlElement* a_pElem, const char* a_szName, std::string& a_strOut,
                               bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  const char* value = nullptr;
  // An attribute reported as found but with a null value counts as missing, which keeps the null
  // away from the string assignment below.
  if (!a_pElem || a_pElem->GetAttrText(a_szName, &value) != 0 || !value)
    return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  a_strOut = value;
  return 0;
}

int CXmlItemUtils::SetAttrText(IXmlElement* a_pElem, const char* a_szName, const char* a_szValue,
                               bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  if (!a_pElem || a_pElem->SetAttrText(a_szName, a_szValue ? a_szValue : "") != 0)
    return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  return 0;
}

int CXmlItemUtils::GetAttrBool(IXmlElement* a_pElem, const char* a_szName, bool& a_bOut,
                               bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  // Read into a local and copied only on success, so a_bOut stays unchanged even if the element
  // writes its out value before failing. Unlike in GetChildBool, a non-zero status is a failure
  // here.
  bool value = false;
  if (!a_pElem || a_pElem->GetAttrBool(a_szName, &value) != 0)
    return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  a_bOut = value;
  return 0;
}

int CXmlItemUtils::SetAttrBool(IXmlElement* a_pElem, const char* a_szName, bool a_bValue,
                               bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  if (!a_pElem || a_pElem->SetAttrBool(a_szName, a_bValue) != 0)
    return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  return 0;
}

int CXmlItemUtils::GetAttrInt(IXmlElement* a_pElem, const char* a_szName, int& a_nOut,
                              bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  int value = 0;
  if (!a_pElem || a_pElem->GetAttrInt(a_szName, &value) != 0)
    return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  a_nOut = value;
  return 0;
}

int CXmlItemUtils::SetAttrInt(IXmlElement* a_pElem, const char* a_szName, int a_nValue,
                              bool a_bThrow, int a_nErrCode, const char* a_szErrText, int* a_pErrCode) {
  if (!a_pElem || a_pElem->SetAttrInt(a_szName, a_nValue) != 0)
    return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  return 0;
}

int CXmlItemUtils::GetAttrBinary(IXmlElement* a_pElem, const char* a_szName, unsigned char* a_pBuf,
                                 int a_nCapacity, bool a_bThrow, int a_nErrCode, const char* a_szErrText,
                                 int* a_pErrCode) {
  const char* value = nullptr;
  // Failure leaves before Decode, so the buffer keeps its old bytes when the attribute is missing.
  if (!a_pElem || a_pElem->GetAttrText(a_szName, &value) != 0 || !value)
    return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  Decode(value, a_pBuf, a_nCapacity);
  return 0;
}

int CXmlItemUtils::SetAttrBinary(IXmlElement* a_pElem, const char* a_szName, const unsigned char* a_pData,
                                 int a_nLength, bool a_bThrow, int a_nErrCode, const char* a_szErrText,
                                 int* a_pErrCode) {
  const std::string text = NmUtils::NmHash::EncodeTxt64(a_pData, a_nLength);
  if (!a_pElem || a_pElem->SetAttrText(a_szName, text.c_str()) != 0)
    return Fail(a_bThrow, a_nErrCode, a_szErrText, a_pErrCode);
  return 0;
}

// Null becomes an empty string. clean is taken only when CleanText returns true; otherwise the
// plain copy is returned. The letter A, a byte of value 1 and the letter B come back as AB.
std::string CXmlItemUtils::WrittenText(const char* a_szText) {
  std::string text = a_szText ? a_szText : "";
  std::string clean;
  if (NmXml::CXmlWriter::CleanText(text.data(), text.size(), &clean)) text.swap(clean);
  return text;
}
