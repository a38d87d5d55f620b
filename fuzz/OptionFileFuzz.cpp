// Feeds arbitrary bytes as the option file: merged over the built-in defaults as at start-up,
// every value read back, the file written again; the same bytes also go through the JSON
// reader alone and its writer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "options/json/JsonReader.h"
#include "options/json/JsonWriter.h"
#include "options/mrv/OptionMgr.h"

namespace {

const std::string& Defaults() {
  static const std::string text = [] {
    std::ifstream in(TELLIMOR_OPTION_DEFAULTS, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return text;
}

const std::string& FilePath() {
  static const std::string path =
      std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/options-fuzz-" + std::to_string(getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    json::UnknownElement element;
    std::istringstream in(bytes);
    try {
      json::Reader::Read(element, in);
      std::ostringstream out;
      json::Writer::Write(element, out);
    } catch (const json::Exception&) {
    }
  }

  const std::string& path = FilePath();
  {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  {
    mrv::COptionMgr mgr(path, Defaults());
    mgr.aConfigUser();
    for (const auto& entry : mgr.Options()) {
      mrv::COptionValue* value = entry.second;
      if (value) {
        (void)value->GetType();
        (void)value->GetName();
      }
    }
    mgr.aFlush();
  }
  std::remove(path.c_str());
  std::remove((path + "_tmp").c_str());
  return 0;
}
