/*
 * Sends several texts to the translation service as one request and splits the reply back into a
 * text per id. A batch runs through iNewBatch, iAddText for each text, iTransBatch and then
 * iGetTransText, after iInit has accepted both languages. Each text goes out behind a marker with
 * its id, and the markers found in the reply decide which id a piece is stored under. The batch
 * text, the source lengths and the results live until the next iNewBatch or iClearBatch.
 */
#include "translator/CITranslator.h"

#include <QRegularExpression>

#include "base/DbgGlobal.h"
#include "translator/LogExcerpt.h"
#include "translator/SupportedLang.h"
#include "translator/TransText.h"
#include "translator/Translator.h"

namespace NmTranslator {

CITranslator::CITranslator() : m_pTranslator(new CTranslator) {}

CITranslator::~CITranslator() { delete m_pTranslator; }

void CITranslator::SetRun(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel) {
  m_pTranslator->SetRun(deadline, cancel);
}

bool CITranslator::NetworkFailed() const { return m_pTranslator->LastEnd() == CTranslator::kEnd_Network; }

int CITranslator::iInit(const char* src, const char* dst) {
  // Cleared first, so that a refused language pair also ends the readiness left by an earlier
  // iInit.
  m_bReady = false;
  CSupportedLang langs;
  const QByteArray from = langs.ServiceCode(src);
  const QByteArray to = langs.ServiceCode(dst);
  if (from.isEmpty() || to.isEmpty()) return kErrTransNotReady;
  m_pTranslator->aSetLang(from.constData(), to.constData());
  m_bReady = true;
  return 0;
}

int CITranslator::iTransText(const char* text, const char** out) {
  if (!m_bReady) return kErrTransNotReady;
  return m_pTranslator->aTransText(text, out);
}

int CITranslator::iNewBatch() {
  if (!m_bReady) return kErrTransNotReady;
  m_Batch.clear();
  m_Results.clear();
  m_SourceLength.clear();
  return 0;
}

int CITranslator::iAddText(const char* id, const char* text) {
  const QString source = QString::fromUtf8(text ? text : "").trimmed();
  const QString key = QString::fromUtf8(id ? id : "");
  // Id 3 with "Hello" adds " < _p_ 3 > Hello ". Passing both values to one arg call keeps a "%1"
  // inside the source text from being replaced.
  m_Batch += QString(" < _p_ %1 > %2 ").arg(key, source);
  m_SourceLength[key] = source.size();
  return 0;
}

// Returns 0 even when the request or the parsing failed: the messages thrown below are caught and
// logged here. A caller notices a failure by the empty texts from iGetTransText, or by
// NetworkFailed.
int CITranslator::iTransBatch() {
  if (!m_bReady) return kErrTransNotReady;
  const char kFunc[] = "NmTranslator::CITranslator::iTransBatch";
  m_Batch = m_Batch.trimmed();
  try {
    const char* out = nullptr;
    m_pTranslator->aTransText(m_Batch.toUtf8().constData(), &out);
    QString reply = QString::fromUtf8(out ? out : "");
    if (reply.isEmpty()) throw "Can not get any parsed string!";
    const QByteArray replyText = reply.toUtf8();
    NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Trn, 0, kFunc, "batch reply (%d bytes): %s\n", replyText.size(),
           LogExcerpt(replyText).constData());
    // The markers can come back with or without the space and in another letter case, so both
    // spellings are brought to one before the split.
    reply.replace(QLatin1String("< _p_"), QLatin1String("<_p_"), Qt::CaseInsensitive);
    const QStringList pieces = reply.split(QLatin1String("<_p_"), Qt::SkipEmptyParts, Qt::CaseInsensitive);
    int stored = 0;
    int dropped = 0;
    for (QString piece : pieces) {
      piece = piece.trimmed();
      if (piece.isEmpty()) continue;
      const int gt = piece.indexOf('>');
      const QString id = gt < 0 ? piece : piece.left(gt).trimmed();
      if (id.isEmpty()) continue;
      QString text = gt < 0 ? piece : piece.mid(gt + 1);
      text = text.replace(QLatin1String(" ."), QLatin1String(".")).trimmed();
      if (text.isEmpty()) continue;
      // A piece of rubbish is dropped, not stored: one that did not decode cleanly, or one far
      // longer than its source (an id not sent is measured against the whole batch).
      const int maxLength = MaxPieceLength(m_SourceLength.value(id, m_Batch.size()));
      // A source of 10 characters allows up to 16 * 10 + 256 = 416; a longer piece is dropped.
      if (!CleanTranslatedPiece(&text) || text.size() > maxLength) {
        ++dropped;
        continue;
      }
      // CleanTranslatedPiece gets the text by pointer and can change it, so it is trimmed and
      // tested for emptiness again.
      text = text.trimmed();
      if (text.isEmpty()) continue;
      // When an id comes twice in the reply, the later piece replaces the earlier one.
      m_Results[id] = text.toUtf8();
      ++stored;
    }
    if (dropped > 0)
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Trn, 0, kFunc, "%d translated pieces dropped as unfit.\n", dropped);
    if (stored == 0) throw "Cannot parse any dilg!";
  } catch (const char* message) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 0, kFunc, "%s\n", message);
  }
  return 0;
}

int CITranslator::iGetTransText(const char* id, const char** out) {
  // An id without a result gets an empty entry here, so *out is an empty string and not null. The
  // pointer refers to that entry and must not be used after the batch is cleared.
  QByteArray& text = m_Results[QString::fromUtf8(id ? id : "")];
  if (out) *out = text.constData();
  return 0;
}

int CITranslator::iClearBatch() {
  m_Batch.clear();
  m_Results.clear();
  m_SourceLength.clear();
  return 0;
}

}  // namespace NmTranslator
