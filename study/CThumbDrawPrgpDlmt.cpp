/*
 * Keeps a list of paragraph delimiters and draws from it, so a courseware given to SetCw shows
 * only after LoadPrgpDlmts.
 */
#include "study/CThumbDrawPrgpDlmt.h"

#include <QPainter>
#include <QPoint>

#include "AppCwIfo.h"

namespace NmPlayCw {
namespace NmThumbnail {

CThumbDrawPrgpDlmtBase::CThumbDrawPrgpDlmtBase() {}

CThumbDrawPrgpDlmtBase::~CThumbDrawPrgpDlmtBase() {}

void CThumbDrawPrgpDlmtBase::SetWidth(int) {}

void CThumbDrawPrgpDlmtBase::LoadPrgpDlmts() {
  // Without a courseware a null interface is passed on.
  LoadPrgpDlmtItems(m_pICw ? m_pICw->getIntfPrgp() : nullptr, &m_Dlmts);
}

int CThumbDrawPrgpDlmtBase::Draw(QPainter* painter, int w, int h, double scale) {
  return DrawPrgpDlmtItems(painter, m_Dlmts, w, h, scale);
}

}  // namespace NmThumbnail
}  // namespace NmPlayCw
