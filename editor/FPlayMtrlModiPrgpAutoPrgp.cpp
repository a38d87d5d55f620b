/*
 * Splits the dialogues into paragraphs of about the chosen size and keeps the delimiter times for
 * the caller. Start passes the picked count to ComputePrgpDlmts, which works on dialogue indices
 * and turns them into times only at its end. The accepted dialog is then read through
 * jGetPrgpDlmtCount and iGetPrgpDlmt. iSetCw must come before Start, because without dialogues
 * Start still accepts but yields no delimiters.
 */
#include "editor/FPlayMtrlModiPrgpAutoPrgp.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/GlblDef.h"

namespace NmPlayCwModi {
namespace NmChpt {

namespace {

const int kCounts[] = {10, 15, 22, 30, 40, 50, 65};

// lo or hi of a snapping window: 1 .. n - 1.
int ClampWindow(int v, int n) {
  // Index 0 is excluded because the search also reads dialogue lo - 1, and n because the last
  // dialogue is n - 1.
  if (v <= 0) v = 1;
  if (v >= n) v = n - 1;
  return v;
}

}  // namespace

// An index in a, b or c is the first dialogue of a new paragraph. For n = 100 and perPrgp = 22 the
// windows are w1 = 4, w2 = 13 and w3 = 39.
void ComputePrgpDlmts(NiCwIfo::ICwIfoDilg* dilgs, int perPrgp, std::vector<int>* out) {
  const int n = dilgs->iGetDilgCount();
  const int k = perPrgp;
  const int w1 = static_cast<int>(0.2 * k);
  const int w2 = static_cast<int>(0.6 * k);
  const int w3 = static_cast<int>(1.8 * k);
  std::vector<int> a;
  const int p = k > 0 ? n / k : 0;
  if (p >= 2) {
    // With n = 100 and k = 22, p is 4 and step 25, so the even start is 25, 50, 75.
    const double step = static_cast<double>(n) / p;
    for (int j = 1; j <= p - 1; ++j) a.push_back(static_cast<int>(j * step));
  }
  std::vector<int> b, c;
  for (int pass = 0; pass < 10; ++pass) {
    // Each delimiter moves to the dialogue within w1 that follows the longest silence.
    b.clear();
    for (int at : a) {
      const int lo = ClampWindow(at - w1, n);
      const int hi = ClampWindow(at + w1, n);
      int best = at;
      int largest = 0;
      int prevEnd = dilgs->iGetDilgEndMs(lo - 1);
      for (int d = lo; d <= hi; ++d) {
        const int gap = dilgs->iGetDilgBeginMs(d) - prevEnd;
        // The strict comparison lets the first of equal gaps win, and the delimiter stays at its
        // place when no gap is positive.
        if (gap > largest) {
          largest = gap;
          best = d;
        }
        prevEnd = dilgs->iGetDilgEndMs(d);
      }
      b.push_back(best);
    }
    // A paragraph longer than w3 gets a delimiter halfway.
    c.clear();
    int prev = 0;
    for (int at : b) {
      // With w3 = 39, delimiters 20 and 70 are 50 apart, so 45 goes in between; later passes move
      // it to a silence.
      if (at - prev > w3) c.push_back((prev + at) / 2);
      c.push_back(at);
      prev = at;
    }
    // A delimiter stays when it is more than w2 from one of its neighbours.
    a.clear();
    prev = 0;
    for (size_t i = 0; i + 1 < c.size(); ++i) {
      // Neighbours are taken from c, dropped ones included. With w2 = 13, the list 10, 20, 60
      // loses 10 (10 from both sides) but keeps 20, which is 40 from 60.
      if (c[i] - prev > w2 || c[i + 1] - c[i] > w2) a.push_back(c[i]);
      prev = c[i];
    }
    if (c.size() == 1) {
      a.push_back(c.back());
    } else if (c.size() >= 2) {
      const int last = c.back();
      if (last - c[c.size() - 2] > w2 || n - last > w2) a.push_back(last);
    }
  }
  // Here at lies between 1 and n - 1, so both dialogues exist.
  for (int at : a) out->push_back(NmGlblDef::MiddleMs(dilgs->iGetDilgEndMs(at - 1), dilgs->iGetDilgBeginMs(at)));
}

FPlayMtrlModiPrgpAutoPrgp::FPlayMtrlModiPrgpAutoPrgp(QWidget* parent) : QDialog(parent) {
  QLabel* label = new QLabel(
      QCoreApplication::translate("PlayMtrlModiPrgp", "Select the approximate count of dialogues in each paragraph"),
      this);
  m_pBoxCount = new QComboBox(this);
  m_pBttnStart = new QToolButton(this);
  m_pBttnStart->setText(QCoreApplication::translate("ModiPrgp", "Start"));
  m_pBttnCancel = new QToolButton(this);
  m_pBttnCancel->setText(QCoreApplication::translate("ModiPrgp", "Cancel"));
  for (QWidget* w : {static_cast<QWidget*>(m_pBoxCount), static_cast<QWidget*>(m_pBttnStart),
                     static_cast<QWidget*>(m_pBttnCancel)})
    w->setFocusPolicy(Qt::NoFocus);
  m_pBttnStart->setMinimumHeight(24);
  m_pBttnCancel->setMinimumHeight(24);

  QVBoxLayout* col = new QVBoxLayout(this);
  col->addSpacing(10);
  col->addWidget(label);
  col->addWidget(m_pBoxCount);
  col->addSpacing(20);
  QHBoxLayout* row = new QHBoxLayout();
  row->addSpacing(20);
  row->addWidget(m_pBttnStart);
  row->addStretch(2);
  row->addWidget(m_pBttnCancel);
  row->addSpacing(10);
  col->addLayout(row);

  for (int k : kCounts) m_pBoxCount->addItem(QString::number(k));
  // Preselects 22; the box lists kCounts in order, so its index is also the index into the array.
  m_pBoxCount->setCurrentIndex(2);
  connect(m_pBttnStart, &QToolButton::clicked, this, &FPlayMtrlModiPrgpAutoPrgp::mBttnStart_clicked);
  connect(m_pBttnCancel, &QToolButton::clicked, this, &FPlayMtrlModiPrgpAutoPrgp::bttnCancel_clicked);
}

int FPlayMtrlModiPrgpAutoPrgp::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
  return 0;
}

int FPlayMtrlModiPrgpAutoPrgp::iGetPrgpDlmt(int i, int* pMs) const {
  *pMs = (i >= 0 && i < jGetPrgpDlmtCount()) ? m_Dlmts[i] : 0;
  return 0;
}

void FPlayMtrlModiPrgpAutoPrgp::mBttnStart_clicked() {
  // ComputePrgpDlmts appends, so the times of an earlier Start have to go first.
  m_Dlmts.clear();
  const int idx = m_pBoxCount->currentIndex();
  if (m_pIDilg && idx >= 0 && idx < static_cast<int>(sizeof kCounts / sizeof kCounts[0]))
    ComputePrgpDlmts(m_pIDilg, kCounts[idx], &m_Dlmts);
  accept();
}

// The delimiters of an earlier Start stay in place, so the caller has to go by the dialog's result
// before reading them.
void FPlayMtrlModiPrgpAutoPrgp::bttnCancel_clicked() { reject(); }

}  // namespace NmChpt
}  // namespace NmPlayCwModi
