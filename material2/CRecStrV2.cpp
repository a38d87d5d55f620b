#include "material2/CRecStrV2.h"

#include "platform/PlatformText.h"

namespace NmPellory {

std::ostream& operator<<(std::ostream& out, const CRecStrV2& s) { return out << NmPlatform::WideToUtf8(s.str()); }

}  // namespace NmPellory
