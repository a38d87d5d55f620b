// A file embedded in a script ("[Fonts]" or "[Graphics]"), in the SSA uuencode variant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "subtitles/AssEntry.h"

// The decoded bytes and the encoded text not yet decoded; shared by copies of an attachment.
struct AttachData {
  std::vector<uint8_t> bytes;
  std::wstring buffer;
};

class AssAttachment : public AssEntry {
 public:
  explicit AssAttachment(const std::wstring& name);

  AssEntry* Clone() const override;
  int GetKind() const override { return kEntryAttachment; }
  std::wstring GetLineText() override;

  void AppendEncodedLine(const std::wstring& text);
  void FinishDecoding();
  const std::wstring& GetFileName() const { return m_fileName; }
  const std::vector<uint8_t>& GetBytes() const { return m_data->bytes; }
  void SetBytes(const std::vector<uint8_t>& bytes) { m_data->bytes = bytes; }

 private:
  boost::shared_ptr<AttachData> m_data;
  std::wstring m_givenName;
  std::wstring m_fileName;
};
