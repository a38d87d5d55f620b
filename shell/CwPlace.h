// Whether the learner's progress in a courseware can be kept, as the courseware's own load found.
#pragma once

#include <QString>

class QWidget;

#include "AppCwIfo.h"

namespace NiCwIfo {

// Whether a learning save of cw that ended with saved is a failure to tell: not where the load
// found that the history cannot be kept, which the open said already.
bool LearningSaveFailureToTell(int saved, ICwIfo* cw);

// Whether the learning save of cw that ended with saved begins a run of failed saves of its
// courseware: only the first failure of a run is told, whoever asked the save; a save that
// succeeded ends the run. Every save whose outcome may be told goes through it (GUI thread).
bool LearningSaveFailureFirstOfRun(int saved, ICwIfo* cw);
// Ends every run of failed saves: the next failure of each is told (the quit's save).
void LearningSaveFailureRunsEnd();
// While on, no failure is first of its run (nobody tells it); runs still begin and end. The quit
// asks about its failed save itself.
void LearningSaveFailuresUntold(bool on);
// The code of the last failure of cw's run of failed learning saves; 0 when its last save told of
// there succeeded, or none was.
int LearningSaveFailedLast(ICwIfo* cw);

// The message of a learning save of cw that failed with saved: the learning was not kept, the
// file that failed and the system's reason.
QString LearningSaveFailureText(int saved, ICwIfo* cw);

// What the busy box of a save of the courseware name says.
QString SavingWaitText(const QString& name);

// A learning save of cw run off the GUI thread (CAsideStep), a busy box over parent after half
// a second; its result. One that succeeds writes the learning kept for other coursewares too
// (SaveKeptLearning).
int SaveLearningAside(ICwIfo* cw, QWidget* parent);

// The learning that unloads kept after failed saves of coursewares left since (cw: any courseware
// object of the library), each loaded for learning, which takes it in, and saved; the unload of
// one whose save fails keeps it again. Off the GUI thread, after a save that had room.
void SaveKeptLearning(ICwIfo* cw);

}  // namespace NiCwIfo
