// The group export's entry point: no wizard is offered yet.
#include "export/ExptMp3.h"

namespace NiExptMp3 {

IExptGroup* CreateExptGroup(QWidget*) { return nullptr; }

}  // namespace NiExptMp3
