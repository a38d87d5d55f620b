// The wizard pages' refusal of a courseware name too long, told in a box.
#pragma once

#include <QString>

class QListWidget;
class QWidget;

namespace NmCwCreate {
namespace NsRawSttf {
class CRawSttfGroup;
}

// Whether a page may go on with name; otherwise a box on page says why.
bool AcceptCwName(QWidget* page, const QString& name);
// Whether a grouping page may go on with the candidates of group; otherwise the first one too
// long is selected in list and a box on page says why.
bool AcceptCandidateNames(QWidget* page, NsRawSttf::CRawSttfGroup* group, QListWidget* list);

}  // namespace NmCwCreate
