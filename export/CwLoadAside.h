// The load of a courseware that an export reads, run on the kept worker (CAsideStep) while the
// GUI thread serves its events: a wait for another Tellimor's lock or a slow disk leaves the
// windows painting, with a busy box once it lasts.
#pragma once

#include <QString>

class QWidget;

namespace NiCwIfo {
class ICwIfo;
}

namespace NmExptMp3 {
namespace NmCommon {

// What the busy box of the load of the courseware dirBaseName says.
QString OpeningWaitText(const QString& dirBaseName);
// Loads dirBaseName into cw for learning off the GUI thread, the busy box over parent after half
// a second; the load's code (kCwErr_Busy while another Tellimor kept its lock).
int LoadCwAside(NiCwIfo::ICwIfo* cw, const QString& dirBaseName, QWidget* parent);

}  // namespace NmCommon
}  // namespace NmExptMp3
