// What the group export's wizard, pages and progress widget share: the walk's states, the status
// reported to the wizard and the learner's selection.
#pragma once

#include <QMetaType>
#include <QStringList>

namespace NmExptMp3 {
namespace NsExptGroup {

enum EnGroupCtrlStts {
  kGroupCtrl_Idle = 0,
  kGroupCtrl_StartNext = 1,
  kGroupCtrl_Running = 2,
  kGroupCtrl_OneDone = 3,
  kGroupCtrl_OneFailed = 4,
  kGroupCtrl_AllDone = 5
};

enum EnExptMainStts { kExptMain_Stopped = 0, kExptMain_Exporting = 1, kExptMain_Finished = 2 };

// The ticked coursewares (folder and base name each) and the mode: 0 time-based, 1 dialogue-based.
struct SExptGroupSel {
  QStringList CwList;
  int Mode = 0;
};

}  // namespace NsExptGroup
}  // namespace NmExptMp3

Q_DECLARE_METATYPE(NmExptMp3::NsExptGroup::EnExptMainStts)
