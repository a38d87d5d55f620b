// Reads a text file line by line in a given or detected character set.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxMBConv;
namespace NmPlatform {
class CRegularFileReader;
}

class TextLineReader {
 public:
  // Opens the file at once (NmUtils::CExeption 0x40002 when it cannot, or when it is no regular
  // file or larger than the bound of outside input); an empty charset is detected. A read that
  // fails throws 0x40002 too: the lines read so far are not the whole file.
  TextLineReader(const std::wstring& fileName, const std::wstring& charset, bool trim);
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  std::wstring ReadLine();
  bool HasMoreLines() const { return !m_eof; }
  // True when the last ReadLine found the end of the file before any byte.
  bool LastLineWasEnd() const { return m_lastWasEnd; }
  const std::wstring& GetCharset() const { return m_charset; }

  // Refuses "unknown", "UTF-32BE" and "UTF-32LE" with code 0x40003.
  static void EnsureSupported(const std::wstring& charset);

 private:
  // Reads on; what is not taken yet moves to the front of the buffer.
  bool Fill();
  int GetByte();
  // The next unit (a byte, or a 16-bit unit in 16-bit mode), not taken; -1 at the end.
  int PeekUnit();
  // After a CR: takes the run of CRs after it and the LF that ends the run. True when an LF
  // ended it (the line ends as with CR LF); otherwise each further CR ends an empty line.
  bool TakeCrRun();
  // After an LF that no CR came before: takes one CR after it, as LF CR is one line end.
  bool TakeCrAfterLf();
  void Open();
  void SetupConversion();
  // Converts one line with the iconv converter, flushing it at the end; every undecodable
  // sequence becomes U+FFFD. Returns false when something was replaced.
  bool ConvertLine(const std::string& bytes, std::wstring& line);

  std::wstring m_fileName;
  std::wstring m_charset;
  std::unique_ptr<NmPlatform::CRegularFileReader> m_file;
  int64_t m_filePos = 0;  // where the next read of the file starts
  bool m_is16 = false;
  bool m_swap = false;
  iconv_t m_iconv = reinterpret_cast<iconv_t>(-1);
  std::string m_iconvName;  // the charset m_iconv was opened for
  std::unique_ptr<wxMBConv> m_conv;  // for names that iconv does not know
  bool m_trim;
  bool m_open = false;
  bool m_eof = false;
  bool m_lastWasEnd = false;
  std::vector<unsigned char> m_buf;
  size_t m_bufPos = 0;
  size_t m_bufLen = 0;
  size_t m_lineNo = 0;
  size_t m_crLines = 0;  // empty lines that CRs taken by TakeCrRun still end
  std::string m_bytes;
  std::vector<wchar_t> m_wide;
};
