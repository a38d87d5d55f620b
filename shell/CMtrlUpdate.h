// Update of version-2 material into a courseware: CMtrlUpdate measures and hashes the material's
// audio, CMtrlUpdateV2ToV3 copies the content through the version-2 getter into the courseware
// writer. Runs on the GUI thread, one material per call.
#pragma once

#include <QString>
#include <string>

namespace NiCwIfo {
namespace NmUpdate {

class CMtrlUpdate {
 public:
  CMtrlUpdate() = default;
  virtual ~CMtrlUpdate() = default;

  // Converts one material. srcBase: the material's path without extension; srcBase8: the same in
  // the local 8-bit code page (for the history file); dstBase: the new courseware's path without
  // extension. 0, or -1 with the message in errText (left as it was when a library is missing,
  // whose binding has reported it). A material whose audio cannot be measured or hashed writes
  // nothing; a failed write removes the files this call wrote and puts back the scripts of a
  // courseware that was at dstBase, which are removed only once all new ones are written.
  int V2ToV3(const wchar_t* srcBase, const char* srcBase8, const wchar_t* dstBase, QString* errText);
};

class CMtrlUpdateV2ToV3 {
 public:
  CMtrlUpdateV2ToV3() = default;
  virtual ~CMtrlUpdateV2ToV3() = default;

  int SetHash(const char* hash);  // 0
  int SetAudioLenMs(int ms);      // 0
  // Copies the material into the three new courseware files (no history file when the material
  // has none) with the hash and audio length set before. 0 or -1 with errText as V2ToV3.
  int Convert(const wchar_t* srcBase, const char* srcBase8, const wchar_t* dstBase, QString* errText);

 private:
  int aConvert(const wchar_t* srcBase, const char* srcBase8, const wchar_t* dstBase, QString* errText);

  std::string m_Hash;
  int m_AudioLenMs = -1;
};

}  // namespace NmUpdate
}  // namespace NiCwIfo
