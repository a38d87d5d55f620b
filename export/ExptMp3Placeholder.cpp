// The MP3 export is not built yet: binding the encoder fails with a text, no window is made.
#include <QString>

#include "export/ExptMp3.h"

namespace NiExptMp3 {

void InitExptMp3() { throw QString("MP3 export is not built yet"); }
void UninitExptMp3() {}
IExptSingle* CreateExptSngl(QWidget*) { return nullptr; }
IExptGroup* CreateExptGroup(QWidget*) { return nullptr; }

}  // namespace NiExptMp3
