/*
 * Shows one VobSub language stream at a time: a combo box picks the stream and two buttons step
 * through its pictures. A loader must be in place first, made by InitializeSubLoader or handed to
 * AdoptSubLoader; LoadSubFile then fills the combo box and runs the same handler that a later
 * choice by the learner runs. That handler records the stream, tells the loader and draws picture
 * 0 through DrawImage, which the buttons use as well. The stream index and picture index kept here
 * have to agree with the loader's current stream.
 */
#include "creation/TSelVobSubLangIndx.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "options/IOption.h"
#include "outside/VobSub.h"
#include "shell/CVobSubLoaderDllWrapper.h"
#include "shell/TVobSubLoader.h"

namespace NmCwCreate {
namespace NwVobSub {

namespace {

const char kClass[] = "NmCwCreate::NwVobSub::TSelVobSubLangIndx::";

// Puts the class prefix before the method name. The joined string is a temporary, so the logger
// must not keep its pointer past the statement.
#define SEL_LOG(level, method, ...) \
  NM_LOG((level), NmDbg::kDbgMod_CwC, 1, (std::string(kClass) + (method)).c_str(), __VA_ARGS__)

// The largest picture a DVD sub-picture can cover.
const int kMaxImageWidth = 1920;
const int kMaxImageHeight = 1088;

}  // namespace

// The combo box is left unconnected here, because LoadSubFile connects it after filling it. The
// tool tips are looked up in the "TDrawVobSub" context, which tr() would not use in this class.
TSelVobSubLangIndx::TSelVobSubLangIndx(QWidget* parent) : QWidget(parent) {
  m_pLabelImage = new QLabel(this);
  m_pLabelImage->setMinimumSize(300, 60);
  m_pLabelCaption = new QLabel(this);
  m_pComboLangIdx = new QComboBox(this);
  m_pBttnPrev = new QToolButton(this);
  m_pBttnPrev->setText("<<");
  m_pBttnPrev->setFocusPolicy(Qt::NoFocus);
  m_pBttnPrev->setToolTip(QCoreApplication::translate("TDrawVobSub", "Previous dialogue"));
  m_pBttnNext = new QToolButton(this);
  m_pBttnNext->setText(">>");
  m_pBttnNext->setFocusPolicy(Qt::NoFocus);
  m_pBttnNext->setToolTip(QCoreApplication::translate("TDrawVobSub", "Next dialogue"));

  auto* row = new QHBoxLayout;
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(5);
  row->addWidget(m_pComboLangIdx);
  row->addStretch(10);
  row->addWidget(m_pBttnPrev);
  row->addStretch(1);
  row->addWidget(m_pBttnNext);
  row->addSpacing(10);
  auto* layout = new QVBoxLayout(this);
  layout->addSpacing(2);
  layout->addWidget(m_pLabelCaption);
  layout->addSpacing(5);
  layout->addLayout(row);
  layout->addSpacing(5);
  layout->addWidget(m_pLabelImage);

  connect(m_pBttnPrev, &QToolButton::clicked, this, &TSelVobSubLangIndx::mBttnPrev_Clicked);
  connect(m_pBttnNext, &QToolButton::clicked, this, &TSelVobSubLangIndx::mBttnNext_Clicked);
}

// The child widgets go with their Qt parent, but the loader is no QObject child and is deleted by
// hand.
TSelVobSubLangIndx::~TSelVobSubLangIndx() { delete m_pIVobSubLoader; }

void TSelVobSubLangIndx::SetCaption(const QString& text) { m_pLabelCaption->setText(text); }

void TSelVobSubLangIndx::AdoptSubLoader(NiDll::NiVobSubDll::IVobSubLoader* loader) {
  // Adopting the loader already held must do nothing, or the delete below would leave the member
  // pointing at a freed object.
  if (loader == m_pIVobSubLoader) return;
  delete m_pIVobSubLoader;
  m_pIVobSubLoader = loader;
}

// Keeps a loader that is already there, so it can be called repeatedly, and after AdoptSubLoader
// without replacing the adopted one.
int TSelVobSubLangIndx::InitializeSubLoader() {
  if (!m_pIVobSubLoader) m_pIVobSubLoader = NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::NewVobSubLoader();
  if (!m_pIVobSubLoader) {
    SEL_LOG(NmDbg::kDbgLvl_Err, "InitializeSubLoader", "Cannot create vob sub loader!\n");
    return -1;
  }
  return 0;
}

int TSelVobSubLangIndx::LoadSubFile(const QString& idxPath, int langKind) {
  if (!m_pIVobSubLoader) return -1;
  const int dot = idxPath.lastIndexOf('.');
  // The loader gets the path without its extension: "film.idx" becomes "film". A path with no dot
  // is passed on as an empty string.
  const QString noExt = dot < 0 ? QString("") : idxPath.left(dot);
  const int r = m_pIVobSubLoader->iLoad(NmUtils::QStrToStdWStr(noExt).c_str());
  if (r != 0) {
    NiDll::NiVobSubDll::TVobSubLoader::ShowError(r, idxPath, nullptr);
    return r;
  }
  // Adding the first item to an empty combo box changes its current index, which would run the
  // handler on a half-filled list. This comes after the load check, so a failed load leaves the
  // existing connection working.
  disconnect(m_pComboLangIdx, QOverload<int>::of(&QComboBox::currentIndexChanged), nullptr, nullptr);

  const char* option = nullptr;
  const char* key = langKind == 0 ? "Lang/Target Language" : "Lang/Native Language";
  // A missing or unreadable option becomes null, which switches off the code comparison below and
  // leads to stream 0.
  if (!g_pOption || g_pOption->iGetText(key, &option) != 0) option = nullptr;

  const int n = m_pIVobSubLoader->iGetLangIndxCount();
  m_pComboLangIdx->clear();
  int preselect = -1;
  for (int i = 0; i < n; ++i) {
    char code[4] = {0, 0, 0, 0};
    wchar_t name[32] = {0};
    const bool ok = m_pIVobSubLoader->iGetLangIndxInfo(i, code, 4, name, 32) == 0;
    // The last element of both buffers is forced to zero, so the comparison and the conversions
    // stop inside them whatever the loader wrote. A code thus has at most three characters.
    code[3] = 0;
    name[31] = 0;
    if (ok && option && std::strcmp(code, option) == 0) preselect = i;
    QString entry = QString::fromWCharArray(name);
    if (entry.isEmpty()) entry = QString::fromLatin1(code);
    m_pComboLangIdx->addItem(entry);
  }
  // "None" sits right behind the streams, at index n: with 2 streams they are 0 and 1, and "None"
  // is 2. The handler relies on this position.
  m_pComboLangIdx->addItem(QCoreApplication::translate("CreateCw", "None"));

  // Without this reset, loading a second file that also selects stream 0 would look like no
  // change, and the handler would return before drawing the new file's picture.
  m_nCurLangIndx = -1;
  if (preselect >= 0) {
    m_pComboLangIdx->setCurrentIndex(preselect);
    // Called by hand because the signal is disconnected at this point.
    mComboLangIdx_currentIndexChanged(preselect);
  } else if (n > 0) {
    m_pComboLangIdx->setCurrentIndex(0);
    mComboLangIdx_currentIndexChanged(0);
  } else {
    // Only "None": the combo box shows it.
    m_pComboLangIdx->setCurrentIndex(0);
  }
  // Connected again once the list is complete. As the old connection was removed above, repeated
  // loads do not make the handler run twice for one choice.
  connect(m_pComboLangIdx, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TSelVobSubLangIndx::mComboLangIdx_currentIndexChanged);
  m_pBttnPrev->setEnabled(true);
  m_pBttnNext->setEnabled(true);
  return 0;
}

// Stores the index before emitting, so a slot that asks CurLangIndx() gets the new value.
void TSelVobSubLangIndx::uSetCurLangIndx(int index) {
  const bool changed = index != m_nCurLangIndx;
  m_nCurLangIndx = index;
  if (changed) emit IndxChanged(index);
}

void TSelVobSubLangIndx::mComboLangIdx_currentIndexChanged(int index) {
  // "None" arrives here as n but is stored as -1, so choosing it is not mistaken for the current
  // stream.
  if (index == m_nCurLangIndx) return;
  if (!m_pIVobSubLoader) {
    SEL_LOG(NmDbg::kDbgLvl_Err, "mComboLangIdx_currentIndexChanged", "m_pIVobSubLoader==0 \n");
    return;
  }
  const int n = m_pIVobSubLoader->iGetLangIndxCount();
  if (index >= 0 && index < n) {
    uSetCurLangIndx(index);
    m_pIVobSubLoader->iSetLangIndx(index);
    m_nCurDilgIndx = 0;
    // DrawImage leaves the label as it is when it fails, so the old stream's picture is removed
    // first. The loader must already be on the new stream, since DrawImage asks it for the picture
    // count.
    m_pLabelImage->clear();
    DrawImage(0);
    m_pBttnPrev->setEnabled(true);
    m_pBttnNext->setEnabled(true);
  } else if (index == n) {
    uSetCurLangIndx(-1);
    m_pLabelImage->clear();
    m_pBttnPrev->setEnabled(false);
    m_pBttnNext->setEnabled(false);
  } else {
    SEL_LOG(NmDbg::kDbgLvl_Err, "mComboLangIdx_currentIndexChanged", "aLangIndx %d is invalid 0-%d \n", index, n);
  }
}

int TSelVobSubLangIndx::DrawImage(int dilgIndx) {
  if (!m_pIVobSubLoader) return -1;
  const int m = m_pIVobSubLoader->iGetDilgCount();
  if (dilgIndx < 0 || dilgIndx >= m) {
    SEL_LOG(NmDbg::kDbgLvl_Err, "DrawImage", "aDilgIndx %d is invalid 0-%d \n", dilgIndx, m);
    return -1;
  }
  // The zero edges and null pointer also cover a call that fills in nothing: the size check below
  // then rejects the picture, though the call's result is not looked at.
  int left = 0, top = 0, right = 0, bottom = 0;
  const unsigned int* pixels = nullptr;
  m_pIVobSubLoader->iGetDilgImage(dilgIndx, &left, &top, &right, &bottom, &pixels);
  // Widened before subtracting, so extreme edges cannot overflow an int: 2000000000 minus
  // -2000000000 gives 4000000000 and is rejected as too wide.
  const long long w = static_cast<long long>(right) - left;
  const long long h = static_cast<long long>(bottom) - top;
  if (!pixels || w < 1 || h < 1 || w > kMaxImageWidth || h > kMaxImageHeight) {
    SEL_LOG(NmDbg::kDbgLvl_Err, "DrawImage", "picture %d has no drawable image (%lld x %lld)\n", dilgIndx, w, h);
    return -1;
  }
  // Copied at once: the loader's pixels last only until its next call.
  const QImage image = QImage(reinterpret_cast<const uchar*>(pixels), int(w), int(h), int(w) * 4,
                              QImage::Format_ARGB32)
                           .copy();
  m_pLabelImage->setPixmap(QPixmap::fromImage(image));
  return 0;
}

void TSelVobSubLangIndx::mBttnPrev_Clicked() {
  if (!m_pIVobSubLoader) return;
  // Steps back and stops at the first picture: from 0 the index goes to -1, is put back to 0, and
  // nothing is redrawn.
  --m_nCurDilgIndx;
  if (m_nCurDilgIndx < 0) {
    m_nCurDilgIndx = 0;
    return;
  }
  DrawImage(m_nCurDilgIndx);
}

void TSelVobSubLangIndx::mBttnNext_Clicked() {
  if (!m_pIVobSubLoader) return;
  ++m_nCurDilgIndx;
  const int m = m_pIVobSubLoader->iGetDilgCount();
  // Stops at the last picture: of 5, index 4 goes to 5 and back to 4 without redrawing. A stream
  // with no pictures leaves -1.
  if (m_nCurDilgIndx >= m) {
    m_nCurDilgIndx = m - 1;
    return;
  }
  DrawImage(m_nCurDilgIndx);
}

}  // namespace NwVobSub
}  // namespace NmCwCreate
