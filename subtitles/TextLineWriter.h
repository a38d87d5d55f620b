// Writes a text file line by line in a character set, with a byte-order mark for UTF charsets.
// The text is kept until Close, which replaces the file in one step.
#pragma once

#include <memory>
#include <string>

class wxMBConv;

class TextLineWriter {
 public:
  // Checks that the file can be written (NmUtils::CExeption 0x40006 when not).
  TextLineWriter(const std::wstring& fileName, const std::wstring& charset);
  ~TextLineWriter();
  TextLineWriter(const TextLineWriter&) = delete;
  TextLineWriter& operator=(const TextLineWriter&) = delete;

  void WriteLine(const std::wstring& text, bool addLineBreak = true);
  // Writes the file (temporary file, then rename); throws 0x40006 on failure.
  void Close();

 private:
  void Open();

  std::wstring m_fileName;
  std::wstring m_charset;
  std::string m_out;
  wxMBConv* m_conv = nullptr;
  std::unique_ptr<wxMBConv> m_ownedConv;
  bool m_pooled = false;  // m_ownedConv goes back to the idle ones at the end
  bool m_open = false;
  bool m_is16 = false;
  bool m_bigEndian = false;
  bool m_firstLine = true;
  bool m_unicode = false;
  bool m_closed = false;
  int m_uncaught = 0;
};
