/*
 * Converts an embedded file between its printable text form and its bytes. AppendEncodedLine
 * collects the text, FinishDecoding turns all of it into bytes, and GetLineText encodes those
 * bytes again under a name line, so text that has not been decoded yet is absent from the output.
 */
#include "subtitles/AssAttachment.h"

#include <wx/filename.h>

#include "subtitles/ScribaCommon.h"

using namespace NmScriba;

AssAttachment::AssAttachment(const std::wstring& name) : m_data(new AttachData), m_givenName(name) {
  std::wstring candidate = name;
  if (!EndsWithNoCase(name, L".ttf")) {
    // "arial_0" is tried as "arial.ttf" and so keeps its name, while "logo.png", having no
    // underscore, becomes "logo_0.png".
    const size_t us = name.rfind(L'_');
    if (us != std::wstring::npos) candidate = name.substr(0, us) + L".ttf";
  }
  const wxFileName fn(candidate);
  const std::wstring ext = Lower(fn.GetExt().ToStdWstring());
  if (ext == L"ttf")
    m_fileName = name;
  else
    m_fileName = fn.GetName().ToStdWstring() + L"_0." + ext;
}

AssEntry* AssAttachment::Clone() const {
  // Passes the given name, not m_fileName: deriving twice would turn "logo_0.png" from "logo.png"
  // into a different case of the rule.
  AssAttachment* a = new AssAttachment(m_givenName);
  CopyBaseTo(a);
  a->m_data = m_data;
  return a;
}

void AssAttachment::AppendEncodedLine(const std::wstring& text) { m_data->buffer += text; }

// Call this once all lines are appended, as a short group is taken for the end. Each character
// less 33 carries six bits, so four give three bytes; a tail of two gives one byte, three give
// two, and a lone character is dropped. Values 63 and 48 decode to 63*4 + 48/16 = 255.
void AssAttachment::FinishDecoding() {
  const std::wstring& buf = m_data->buffer;
  std::vector<uint8_t>& out = m_data->bytes;
  for (size_t pos = 0; pos < buf.size(); pos += 4) {
    const size_t n = std::min<size_t>(4, buf.size() - pos);
    if (n < 2) break;
    unsigned v[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < n; ++k) v[k] = static_cast<unsigned>(buf[pos + k] - 33) & 0xFFu;
    const uint8_t b[3] = {
        static_cast<uint8_t>(v[0] * 4 + v[1] / 16),
        static_cast<uint8_t>((v[1] % 16) * 16 + v[2] / 4),
        static_cast<uint8_t>((v[2] % 4) * 64 + v[3]),
    };
    out.insert(out.end(), b, b + (n - 1));
  }
  m_data->buffer.clear();
}

std::wstring AssAttachment::GetLineText() {
  std::wstring s = m_group == L"[Fonts]" ? L"fontname: " : L"filename: ";
  s += m_fileName + L"\r\n";
  const std::vector<uint8_t>& bytes = m_data->bytes;
  const size_t size = bytes.size();
  size_t col = 0;
  for (size_t pos = 0; pos < size; pos += 3) {
    const size_t n = std::min<size_t>(3, size - pos);
    const unsigned x = bytes[pos], y = n > 1 ? bytes[pos + 1] : 0, z = n > 2 ? bytes[pos + 2] : 0;
    const unsigned v[4] = {x / 4, ((x * 16) % 64) + y / 16, ((y * 4) % 64) + z / 64, z % 64};
    // n bytes need n + 1 characters, which is how the decoder recognises a short tail.
    for (size_t k = 0; k < n + 1; ++k) {
      s += static_cast<wchar_t>(v[k] + 33);
      // Breaks only when more bytes follow: 60 bytes fill one line of 80 with no break after it,
      // and a 61st starts a second line.
      if (++col == 80 && pos + 3 < size) {
        s += L"\r\n";
        col = 0;
      }
    }
  }
  return s;
}
