#include "shell/TPickCharset.h"

#include <algorithm>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ScribaIntf.h"
#include "base/DbgGlobal.h"
#include "base/TDispMsg.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/ScribaErrorProcessing.h"
#include "platform/PlatformFile.h"

namespace NiDll {
namespace NiScribasLoader {

namespace {

const int kRowHeight = 20;
const int kNameWidth = 100;

QString Tr(const char* text) { return QCoreApplication::translate("TextSub", text); }

std::wstring Wide(const QString& text) { return text.toStdWString(); }

}  // namespace

TPickCharset::TPickCharset(QWidget* parent)
    : QWidget(parent),
      mLabelHint(new QLabel(Tr("If text in the file content is illegible, pick another charset"), this)),
      mLabelList(new QLabel(Tr("Charset list"), this)),
      mTableCharset(new QTableView(this)),
      mModelCharset(new QStandardItemModel(0, 2, this)),
      mSelectionModel(new QItemSelectionModel(mModelCharset, this)),
      mLabelContent(new QLabel(Tr("File content"), this)),
      mTextContent(new QTextEdit(this)),
      mErrLine(new UIBase::TDispSingleErrorWidget(this)) {
  mModelCharset->setHorizontalHeaderLabels({Tr("Charset"), Tr("Confidence")});
  mTableCharset->setModel(mModelCharset);
  mTableCharset->setSelectionModel(mSelectionModel);
  mTableCharset->horizontalHeader()->setStretchLastSection(true);
  mTableCharset->verticalHeader()->hide();
  mTableCharset->verticalHeader()->setMinimumSectionSize(kRowHeight);
  mTableCharset->verticalHeader()->setDefaultSectionSize(kRowHeight);
  mTableCharset->setColumnWidth(0, kNameWidth);
  mTableCharset->setSelectionMode(QAbstractItemView::ExtendedSelection);
  mTextContent->setReadOnly(true);
  for (QWidget* w : {static_cast<QWidget*>(mLabelHint), static_cast<QWidget*>(mLabelList),
                     static_cast<QWidget*>(mLabelContent), static_cast<QWidget*>(mErrLine)})
    w->setFocusPolicy(Qt::NoFocus);

  QGridLayout* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(15);
  grid->setColumnMinimumWidth(0, 200);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 2);
  grid->addWidget(mLabelList, 0, 0);
  grid->addWidget(mLabelContent, 0, 1);
  grid->addWidget(mTableCharset, 1, 0);
  grid->addWidget(mTextContent, 1, 1);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(mLabelHint);
  layout->addLayout(grid);
  layout->addWidget(mErrLine);

  connect(mSelectionModel, &QItemSelectionModel::selectionChanged, this,
          &TPickCharset::mSelectionModel_selectionChanged);
}

TPickCharset::~TPickCharset() {
  if (m_bOpened) aCloseTextFile();
  delete m_pICharsetDet;
}

void TPickCharset::aAppendRow(const QString& name, double confidence) {
  QStandardItem* nameItem = new QStandardItem(name);
  QStandardItem* confItem = new QStandardItem(QString("%1%").arg(confidence * 100.0, 0, 'f', 1));
  nameItem->setEditable(false);
  confItem->setEditable(false);
  mModelCharset->appendRow({nameItem, confItem});
  mTableCharset->setRowHeight(mModelCharset->rowCount() - 1, kRowHeight);
}

int TPickCharset::aOpenTextFile(QString path, QString preferredCharset) {
  if (m_bOpened) aCloseTextFile();
  mModelCharset->setRowCount(0);

  if (!m_pICharsetDet) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Sbr, 0, "NiDll::NiScribasLoader::TPickCharset::aOpenTextFile",
           "%s", "Making the charset detector.\n");
    m_pICharsetDet = CScribaLoaderDllWrapper::NewCharsetDetector();
    if (!m_pICharsetDet) {
      mErrLine->SetErrText(Tr("Cannot detect the charset: the subtitle library is not available."));
      return -1;
    }
  }
  mErrLine->ClearText();

  const int code = m_pICharsetDet->iDetect(Wide(path).c_str());
  if (code != 0) {
    mErrLine->SetErrText(CErrorProcessing::GetDetectorErrText(code));
    return -1;
  }
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Sbr, 1, "NiDll::NiScribasLoader::TPickCharset::aOpenTextFile", "%s",
         "m_pICharsetDet->iDetect(...) succeed.\n");

  QStringList names;
  int selRow = -1;
  const int count = m_pICharsetDet->iGetCandidateCount();
  for (int i = 0; i < count; ++i) {
    const wchar_t* name = nullptr;
    double confidence = 0.0;
    m_pICharsetDet->iGetCandidate(i, &name, &confidence);
    const QString text = QString::fromWCharArray(name ? name : L"");
    if (!m_pICharsetDet->iIsSupported(Wide(text).c_str())) continue;
    aAppendRow(text, confidence);
    names.append(text);
    if (text.compare(preferredCharset, Qt::CaseInsensitive) == 0) selRow = mModelCharset->rowCount() - 1;
  }
  // Offered for every file.
  for (const QString& utf16 : {QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE")}) {
    if (names.contains(utf16, Qt::CaseSensitive)) continue;
    aAppendRow(utf16, 0.0);
    names.append(utf16);
    if (utf16.compare(preferredCharset, Qt::CaseInsensitive) == 0) selRow = mModelCharset->rowCount() - 1;
  }

  // 100 pixels, or as much as the longest name needs in this font: an elided name cannot be told
  // from its neighbours (WINDOWS-1251, WINDOWS-1256).
  mTableCharset->resizeColumnToContents(0);
  mTableCharset->setColumnWidth(0, std::max(kNameWidth, mTableCharset->columnWidth(0)));
  // and the table wide enough for the confidence header beside it, without a horizontal scroll bar.
  mTableCharset->setMinimumWidth(mTableCharset->columnWidth(0) + mTableCharset->horizontalHeader()->sectionSizeHint(1) +
                                 2 * mTableCharset->frameWidth() +
                                 mTableCharset->verticalScrollBar()->sizeHint().width());

  if (selRow < 0 && count > 0) selRow = 0;
  if (selRow >= 0)
    mSelectionModel->setCurrentIndex(mModelCharset->index(selRow, 0), QItemSelectionModel::ClearAndSelect);

  m_Path = path;
  m_bOpened = true;
  return 0;
}

bool TPickCharset::aCandidatesReadAlike() {
  QString selected;
  if (!m_bOpened || !m_pICharsetDet || aGetSelCharset(&selected, nullptr) != 0) return false;
  std::string bytes;
  if (NmPlatform::ReadRegularFile(m_Path.toStdString(), NmPlatform::kMaxInputFileBytes, &bytes) != 0) return false;
  const bool zeroByte = bytes.find('\0') != std::string::npos;
  auto reading = [this](const QString& name, QString* text) {
    if (m_pICharsetDet->iLoadContent(Wide(name).c_str()) != 0) return false;
    const wchar_t* content = m_pICharsetDet->iGetContent();
    *text = QString::fromWCharArray(content ? content : L"");
    return true;
  };
  QString wanted;
  bool alike = reading(selected, &wanted);
  for (int row = 0; alike && row < mModelCharset->rowCount(); ++row) {
    const QString name = mModelCharset->item(row, 0)->text();
    if (name == selected) continue;
    if (!zeroByte && (name.startsWith("UTF-16", Qt::CaseInsensitive) || name.startsWith("UTF-32", Qt::CaseInsensitive)))
      continue;
    QString other;
    // A set that cannot read the file is no choice for it.
    if (reading(name, &other) && other != wanted) alike = false;
  }
  // The preview shows the selected reading again.
  QString shown;
  if (reading(selected, &shown)) mTextContent->setPlainText(shown);
  return alike;
}

int TPickCharset::aCloseTextFile() {
  if (!m_bOpened) return 0;
  m_pICharsetDet->iClear();
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Sbr, 0, "NiDll::NiScribasLoader::TPickCharset::aCloseTextFile", "%s",
         "m_pICharsetDet->CloseFile() succeed.\n");
  mModelCharset->setRowCount(0);
  mErrLine->ClearText();
  m_bOpened = false;
  return 0;
}

int TPickCharset::aGetCharsetCount() { return mModelCharset->rowCount(); }

int TPickCharset::aGetSelCharset(QString* name, double* confidence) {
  if (!name) return -1;
  *name = QStringLiteral("Local");
  if (confidence) *confidence = 0.0;
  const QModelIndexList cells = mSelectionModel->selectedIndexes();
  if (cells.isEmpty()) return -1;
  const int row = cells.first().row();
  const QString text = mModelCharset->item(row, 0)->text();
  if (text.isEmpty()) return -1;
  *name = text;
  if (confidence) {
    QString percent = mModelCharset->item(row, 1)->text();
    percent.chop(1);
    *confidence = percent.toDouble() / 100.0;
  }
  return 0;
}

void TPickCharset::mSelectionModel_selectionChanged(QItemSelection /*selected*/, QItemSelection /*deselected*/) {
  QString name;
  if (aGetSelCharset(&name, nullptr) != 0 || name.isEmpty() || !m_pICharsetDet) return;
  m_pICharsetDet->iLoadContent(Wide(name).c_str());
  const wchar_t* content = m_pICharsetDet->iGetContent();
  mTextContent->setPlainText(QString::fromWCharArray(content ? content : L""));
}

}  // namespace NiScribasLoader
}  // namespace NiDll
