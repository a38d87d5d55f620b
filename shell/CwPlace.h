// Whether the learner's progress in a courseware can be kept, as the courseware's own load found.
#pragma once

#include <QString>

#include <string>
#include <vector>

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

// Why a learning save of cw failed with saved: the file that failed and the system's reason.
QString LearningSaveReasonText(int saved, ICwIfo* cw);
// Whether a later save of the courseware whose learning save failed with saved can land: not over
// a courseware put in its place, nor under a name too long.
bool LearningSaveTryCanLand(int saved);
// What becomes of the learning of cw whose save failed with saved: kept, and what lets a later
// save write it; or that none can.
QString LearningSaveKeptText(int saved, ICwIfo* cw);
// The message of a learning save of cw that failed with saved: the learning was not saved, that it
// is kept and what lets it be written, and why the save failed.
QString LearningSaveFailureText(int saved, ICwIfo* cw);
// A paragraph of the quit's box, for the learning of cw whose save at the quit failed with saved:
// the learning was not saved, and why.
QString QuitLearningFailureText(int saved, ICwIfo* cw);
// A paragraph of the quit's box, for the learning kept for the courseware base that the quit
// could not write (WriteKeptLearning answered code, other the object it loaded): that it was not
// saved, and each reason (made anew, read-only, missing, the load's or the save's failure). Empty
// when it was written.
QString KeptLearningFailureText(int code, ICwIfo* other, const QString& base);
// Whether a try of the quit can write the learning kept for base that it could not (code and other
// as above): not where all of it belongs to a courseware made anew since, or no save can land.
bool KeptLearningTryCanLand(int code, ICwIfo* other, const QString& base);

// What the busy box of a save of the courseware name says.
QString SavingWaitText(const QString& name);

// A learning save of cw run off the GUI thread (CAsideStep), a busy box over parent after half
// a second; its result. One that succeeds writes the learning kept for other coursewares too
// (SaveKeptLearning).
int SaveLearningAside(ICwIfo* cw, QWidget* parent);

// The coursewares whose learning unloads kept after failed saves (cw: any courseware object of the
// library), each once.
std::vector<std::wstring> KeptLearningBases(ICwIfo* cw);
// Writes the learning kept for the courseware base: other (an object of its own) loads it for
// learning, which takes the kept learning in where it can, and saves it; the unload of one whose
// save fails keeps it again. The save's result, else the load's. On the calling thread.
int WriteKeptLearning(ICwIfo* other, const std::wstring& base);
// The learning kept for every courseware left after failed saves (cw: any courseware object of
// the library), each written by WriteKeptLearning. Off the GUI thread, after a save that had room.
void SaveKeptLearning(ICwIfo* cw);

}  // namespace NiCwIfo
