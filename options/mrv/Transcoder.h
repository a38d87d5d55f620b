// Character-set conversion over iconv, with substitution of characters the target cannot hold
// and without byte-order marks in the output.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "options/mrv/MrvException.h"

namespace mrv {
namespace charset {

MRV_DECLARE_ABSTRACT_ERROR(ConvError, Exception);
MRV_DECLARE_ERROR(UnsupportedConversion, ConvError, "iconv/unsupported");
MRV_DECLARE_ERROR(ConversionFailure, ConvError, "iconv/failed");
// The tags name the other error code than the one that raises them.
MRV_DECLARE_ERROR(BadInput, ConversionFailure, "iconv/failed/EILSEQ");
MRV_DECLARE_ERROR(BadOutput, ConversionFailure, "iconv/failed/EINVAL");
MRV_DECLARE_ERROR(BufferTooSmall, ConversionFailure, "iconv/failed/E2BIG");

class Transcoder {
 public:
  // With substitute, characters the target cannot hold are transliterated or replaced.
  Transcoder(const char* sourceSet, const char* targetSet, bool substitute);
  ~Transcoder();
  Transcoder(const Transcoder&) = delete;
  Transcoder& operator=(const Transcoder&) = delete;

  std::string Convert(const std::string& source);
  void Convert(const std::string& source, std::string& target);
  // Into a fixed buffer; sourceBytes (size_t)-1 means up to the source set's terminator.
  // Returns the count of characters converted irreversibly.
  size_t Convert(const char* source, size_t sourceBytes, char* target, size_t targetBytes);
  // One raw step: advances pointers and counts as iconv does, throws nothing. (size_t)-1 with
  // *err (when err is given) the reason (E2BIG, EILSEQ, EINVAL); 0 there after a step that did not fail.
  size_t Convert(const char** source, size_t* sourceLeft, char** target, size_t* targetLeft, int* err = nullptr);

  // Bytes the conversion of the whole source produces, terminator not included.
  size_t RequiredSize(const std::string& source);
  size_t RequiredSize(const char* source, size_t sourceBytes);

  size_t SourceTextLength(const char* text) const;
  size_t TargetTextLength(const char* text) const;

  class Channel;

 private:
  size_t m_nTargetTerminator;
  size_t m_nSourceTerminator;
  std::unique_ptr<Channel> m_pChannel;
};

// Length in bytes of a text ended by a NUL of the given width (1, 2 or 4); (size_t)-1 otherwise.
size_t TextLength(const char* text, int terminatorWidth);
// Bytes that a NUL takes in the set.
size_t TerminatorWidth(const char* set);
// The iconv name of a display name ("Unicode (UTF-8)" -> "utf-8"); any other name unchanged.
const char* ResolveCharsetName(const char* name);
// Number of rows of the display-name table and the display name of one row (null outside).
int CharsetDisplayNameCount();
const char* CharsetDisplayName(int index);

// UTF-8 <-> UTF-16LE for the option library's paths and texts.
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);

}  // namespace charset
}  // namespace mrv
