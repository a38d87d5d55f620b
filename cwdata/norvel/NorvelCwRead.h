// Reading a courseware's files without its save lock: one whole version, also beside a save.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace NiiNorvel {

// Where a reader finds file while a save of the courseware whose target script is key is
// unfinished: the version that belongs with the others.
std::wstring ReadPathBesideSave(const std::wstring& key, const std::wstring& file);

// Runs read on the names that files (the target script key first) are read from now, and again
// while a save changed any of them meanwhile (unload is called before each retry), a bounded
// number of times. read's result, or kCwErr_TrgtUnreadable (logged under func) when every try was
// crossed by a save. Writes nothing.
int ReadWholeVersion(const std::wstring& key, const std::vector<std::wstring>& files, const char* func,
                     const std::function<int(const std::vector<std::wstring>&)>& read,
                     const std::function<void()>& unload);

}  // namespace NiiNorvel
