#include "base/TWidgetResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside of any namespace.
static void InitBaseWidgetsResource() { Q_INIT_RESOURCE(base_widgets); }

namespace UIBase {

void InitWidgetResources() {
  static const bool s_done = (InitBaseWidgetsResource(), true);
  (void)s_done;
}

}  // namespace UIBase
