// Whether a name the learner gave can be a courseware's name, with the text that says why not.
#pragma once

#include <QString>

namespace NmCwCreate {
namespace NsRawSttf {
class CRawSttfGroup;
}

// Empty when the names of every file made from name fit the file system; otherwise the text to
// show: too long by so many bytes (as UTF-8), with the bound.
QString CwNameTooLongText(const QString& name);

// Empty when name can name a courseware in a folder: one file name (no "/" or "\", no control
// character, not "." or ".."), not too long. Otherwise the text to show.
QString CwNameProblem(const QString& name);

// Why no courseware can be made at place (the folder and the system's reason); empty when this
// user may write there. A place that is not there yet counts as the nearest folder that is.
QString CwFolderRefusal(const QString& place);

// The first candidate of group that AcceptCandidates would take whose name is too long, in *row
// (-1 for none), and the text naming it; empty for none.
QString CandidateTooLongText(NsRawSttf::CRawSttfGroup* group, int* row);

}  // namespace NmCwCreate
