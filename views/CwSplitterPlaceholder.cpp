// The splitter is not built yet: its factory makes nothing.
#include "views/ICwSplitter.h"

namespace NmCwTools {

ICwSplitter* CreateCwSplitter(QWidget*) { return nullptr; }

}  // namespace NmCwTools
