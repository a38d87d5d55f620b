/*
 * Lets the learner pick one angle of a DVD and hands its three indexes to the ripper. Entering the
 * page reads the title sets and builds a three-level tree whose items point at the ripper's own
 * objects. Selecting an angle, by hand or by the preselection, runs one slot that shows length and
 * size, lists the streams and counts them; isComplete rests on those counts and on m_pSelAngle.
 * SetRipper has to come first, since without a ripper the page ends in an error text.
 */
#include "creation/VPageDVDSelAngle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWizard>

#include "base/TDispMsg.h"
#include "shell/TDVDRipper.h"

namespace NmCwCreate {
namespace NwDVD {

using namespace NiDll::NiDVDRipper;

namespace {

QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }

// Valid for kAngle items alone: the void pointer was stored from an IAngle* and has to be cast
// back to that same type.
IAngle* AngleOf(const TDVDTreeItem* item) { return static_cast<IAngle*>(item->m_pObject); }

}  // namespace

// Leaves m_pParent null: a title set is the top of the parent chain that aIndexesValid climbs.
TDVDTreeItem::TDVDTreeItem(QTreeWidget* tree, const QString& text) : QTreeWidgetItem(tree) { setText(0, text); }

TDVDTreeItem::TDVDTreeItem(QTreeWidgetItem* parent, const QString& text)
    : QTreeWidgetItem(parent), m_pParent(dynamic_cast<TDVDTreeItem*>(parent)) {
  setText(0, text);
}

VPageDVDSelAngle::VPageDVDSelAngle(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrCw("Select DVD PGC angle used to create courseware"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  auto* caption = new QLabel(TrCw("Select angle"), this);
  m_pTreeDVD = new QTreeWidget(this);
  m_pTreeDVD->setHeaderHidden(true);
  m_pTreeDVD->setHeaderLabel(TrCw("List all angle"));
  m_pTreeDVD->setFocusPolicy(Qt::NoFocus);
  m_pTreeDVD->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pTreeStreams = new QTreeWidget(this);
  m_pTreeStreams->setHeaderHidden(true);
  m_pTreeStreams->setFocusPolicy(Qt::NoFocus);
  m_pLabelLength = new QLabel(this);
  m_pDispErr = new UIBase::TDispSingleErrorWidget(this);
  connect(m_pTreeDVD, &QTreeWidget::itemSelectionChanged, this, &VPageDVDSelAngle::mDVDTree_itemSelectionChanged);

  auto* trees = new QHBoxLayout;
  trees->addWidget(m_pTreeDVD);
  trees->addWidget(m_pTreeStreams);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addLayout(trees);
  layout->addSpacing(15);
  layout->addWidget(m_pLabelLength);
  layout->addSpacing(15);
  layout->addWidget(m_pDispErr);
}

void VPageDVDSelAngle::initializePage() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  emit sigChangeWizardStage(2);
  m_nAudioCount = 0;
  m_nSubCount = 0;
  // The items point at objects the next read frees: the old tree goes first, whatever the read gives.
  m_pSelAngle = nullptr;
  m_pTreeDVD->clear();
  m_pTreeStreams->clear();
  m_pLabelLength->clear();

  // A missing ripper becomes an error code and so takes the same path as a failed read.
  const int code = m_pRipper ? m_pRipper->iReadTitleSets() : int(kDVDRipErr_NoVtsPath);
  IVtsList* sets = code == 0 ? m_pRipper->iGetTitleSets() : nullptr;
  if (code != 0) {
    m_pDispErr->SetErrText(TDVDRipper::GetErrorText(code));
  } else {
    TDVDTreeItem* longest = nullptr;
    // Compared with a strict greater-than: angles of 1200, 3600 and 3600 seconds preselect the
    // second, and a disc whose angles all report 0 gets no preselection.
    int longestLen = 0;
    const int vtsCount = sets ? sets->iGetCount() : 0;
    for (int i = 0; i < vtsCount; ++i) {
      IVts* vts = sets->iGetItem(i);
      auto* vtsItem = new TDVDTreeItem(m_pTreeDVD, QString("VTS %1").arg(i));
      vtsItem->m_nKind = TDVDTreeItem::kTitleSet;
      // The zero-based position in the ripper's list, which validatePage later hands to
      // iSelectAngle unchanged.
      vtsItem->m_nIndex = i;
      vtsItem->m_pObject = vts;
      const int pgcCount = vts ? vts->iGetCount() : 0;
      for (int j = 0; j < pgcCount; ++j) {
        IPgc* pgc = vts->iGetItem(j);
        auto* pgcItem = new TDVDTreeItem(vtsItem, QString("PGC %1").arg(j));
        pgcItem->m_nKind = TDVDTreeItem::kPgc;
        pgcItem->m_nIndex = j;
        pgcItem->m_pObject = pgc;
        const int angleCount = pgc ? pgc->iGetCount() : 0;
        for (int k = 0; k < angleCount; ++k) {
          IAngle* angle = pgc->iGetItem(k);
          auto* angleItem = new TDVDTreeItem(pgcItem, QString("Angle %1").arg(k));
          angleItem->m_nKind = TDVDTreeItem::kAngle;
          angleItem->m_nIndex = k;
          angleItem->m_pObject = angle;
          const int len = angle ? angle->iGetLength() : 0;
          if (len > longestLen) {
            longestLen = len;
            longest = angleItem;
          }
        }
      }
    }
    if (longest) {
      longest->m_pParent->m_pParent->setExpanded(true);
      longest->m_pParent->setExpanded(true);
      // Making the item current also selects it, and the slot then sets m_pSelAngle and fills the
      // stream tree before this method goes on.
      m_pTreeDVD->setCurrentItem(longest);
      longest->setSelected(true);
    } else {
      m_pSelAngle = nullptr;
    }
    m_pDispErr->ClearText();
  }
  emit completeChanged();
  QApplication::restoreOverrideCursor();
}

// Rebuilds all that depends on the selection from nothing, so a selection without an angle leaves
// no length, no streams and zero counts, and isComplete answers false.
void VPageDVDSelAngle::mDVDTree_itemSelectionChanged() {
  m_pSelAngle = nullptr;
  TDVDTreeItem* choice = nullptr;
  int choiceLen = 0;
  const QList<QTreeWidgetItem*> selected = m_pTreeDVD->selectedItems();
  for (QTreeWidgetItem* item : selected) {
    auto* dvdItem = dynamic_cast<TDVDTreeItem*>(item);
    if (!dvdItem) continue;
    if (dvdItem->m_nKind != TDVDTreeItem::kAngle) {
      // Deselecting a title set or PGC would emit itemSelectionChanged and enter this slot again;
      // the blocker lasts until the continue.
      const QSignalBlocker block(m_pTreeDVD);
      dvdItem->setSelected(false);
      continue;
    }
    if (!dvdItem->m_pObject) continue;
    const int len = AngleOf(dvdItem)->iGetLength();
    if (!choice || len > choiceLen) {
      choice = dvdItem;
      choiceLen = len;
    }
  }
  m_pDispErr->ClearText();
  m_pTreeStreams->clear();
  m_nAudioCount = 0;
  m_nSubCount = 0;
  if (!choice) {
    m_pLabelLength->clear();
    emit completeChanged();
    return;
  }
  m_pSelAngle = choice;
  const int s = AngleOf(choice)->iGetLength();
  const int kb = AngleOf(choice)->iGetSize();
  // 3725 seconds and a size of 716800 give "1:2:5  700MByte": the parts are not padded, and the
  // divisions drop fractions.
  m_pLabelLength->setText(
      QString("Selected length: %1:%2:%3  %4MByte").arg(s / 3600).arg((s % 3600) / 60).arg(s % 60).arg(kb / 1024));

  int vtsIdx = 0, pgcIdx = 0, angleIdx = 0;
  if (!aIndexesValid(choice, &vtsIdx, &pgcIdx, &angleIdx)) return;
  auto* vts = static_cast<IVts*>(choice->m_pParent->m_pParent->m_pObject);
  // Streams are asked for by PGC, not by angle, so the angles of one PGC show the same list.
  IStreamList* streams = vts->iGetStreamList(pgcIdx);
  const int count = streams ? streams->iGetCount() : 0;
  // Each row ties a type number from iGetType to its heading and to the counter isComplete reads.
  // The stream list is walked once per row, and a stream of another type appears under neither
  // heading.
  const struct {
    int type;
    const char* caption;
    int* counter;
  } groups[] = {{1, "Audio streams", &m_nAudioCount}, {2, "Subtitle streams", &m_nSubCount}};
  for (const auto& group : groups) {
    auto* top = new QTreeWidgetItem(m_pTreeStreams, QStringList(QString(group.caption)));
    for (int i = 0; i < count; ++i) {
      IStream* stream = streams->iGetItem(i);
      if (!stream || stream->iGetType() != group.type) continue;
      const char* name = stream->iGetName();
      new QTreeWidgetItem(top, QStringList(QString::fromUtf8(name ? name : "")));
      ++*group.counter;
    }
    top->setExpanded(true);
  }
  emit completeChanged();
}

// Checks each index against the present length of its list: with 3 angles, 0 to 2 pass. The
// outputs are written after the last test, so on false they keep the caller's values.
bool VPageDVDSelAngle::aIndexesValid(const TDVDTreeItem* angle, int* vts, int* pgc, int* ang) const {
  if (!angle || angle->m_nKind != TDVDTreeItem::kAngle || !m_pRipper) return false;
  const TDVDTreeItem* pgcItem = angle->m_pParent;
  const TDVDTreeItem* vtsItem = pgcItem ? pgcItem->m_pParent : nullptr;
  if (!pgcItem || !vtsItem || !pgcItem->m_pObject || !vtsItem->m_pObject) return false;
  IVtsList* sets = m_pRipper->iGetTitleSets();
  const int vtsCount = sets ? sets->iGetCount() : 0;
  const int pgcCount = static_cast<IVts*>(vtsItem->m_pObject)->iGetCount();
  const int angleCount = static_cast<IPgc*>(pgcItem->m_pObject)->iGetCount();
  if (angle->m_nIndex < 0 || angle->m_nIndex >= angleCount) return false;
  if (pgcItem->m_nIndex < 0 || pgcItem->m_nIndex >= pgcCount) return false;
  if (vtsItem->m_nIndex < 0 || vtsItem->m_nIndex >= vtsCount) return false;
  *vts = vtsItem->m_nIndex;
  *pgc = pgcItem->m_nIndex;
  *ang = angle->m_nIndex;
  return true;
}

// Asks for at least one audio and one subtitle stream. Audio is tested first, so a disc lacking
// both reports the audio. The error line can be written from a const method because the widget
// changes, not the page's members.
bool VPageDVDSelAngle::isComplete() const {
  int vts = 0, pgc = 0, ang = 0;
  if (!aIndexesValid(m_pSelAngle, &vts, &pgc, &ang)) return false;
  if (m_nAudioCount == 0) {
    m_pDispErr->SetErrText(TrCw("No audio track exist!"));
    return false;
  }
  if (m_nSubCount == 0) {
    m_pDispErr->SetErrText(TrCw("No subtitle stream exist!"));
    return false;
  }
  return true;
}

// A failing iSelectAngle keeps the wizard here with the error text. Override cursors stack up, so
// both exits after setting one restore it.
bool VPageDVDSelAngle::validatePage() {
  int vts = 0, pgc = 0, ang = 0;
  if (!aIndexesValid(m_pSelAngle, &vts, &pgc, &ang)) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int code = m_pRipper->iSelectAngle(vts, pgc, ang);
  if (code != 0) {
    m_pDispErr->SetErrText(TDVDRipper::GetErrorText(code));
    QApplication::restoreOverrideCursor();
    return false;
  }
  m_pDispErr->ClearText();
  QApplication::restoreOverrideCursor();
  emit sigChangeWizardStage(0);
  return true;
}

}  // namespace NwDVD
}  // namespace NmCwCreate
