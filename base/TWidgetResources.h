// The icons of the common widgets, compiled in as Qt resources.
#pragma once

namespace UIBase {

// Registers the widgets' resources (":/imit_on.png", ":/common_sound.png", ...); safe to call
// more than once.
void InitWidgetResources();

}  // namespace UIBase
