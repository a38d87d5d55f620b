#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <atomic>
#include <chrono>

#include "translator/ITranslator.h"

namespace NmTranslator {

class CTranslator;

class CITranslator : public NiMod::NiTranslator::ITranslator {
 public:
  CITranslator();
  ~CITranslator() override;
  CITranslator(const CITranslator&) = delete;
  CITranslator& operator=(const CITranslator&) = delete;

  int iInit(const char* src, const char* dst) override;
  int iTransText(const char* text, const char** out) override;
  int iNewBatch() override;
  int iAddText(const char* id, const char* text) override;
  int iTransBatch() override;
  int iGetTransText(const char* id, const char** out) override;
  int iClearBatch() override;

  // The batch text as it stands (trimmed once iTransBatch has run).
  QString BatchText() const { return m_Batch; }
  // The requests of a run: one deadline for all, and a flag that ends the one under way.
  void SetRun(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel);
  // Whether the last request got no reply (timed out, failed at the network level, cancelled).
  bool NetworkFailed() const;

  // The longest translated piece kept for a source text of that many characters.
  static int MaxPieceLength(int sourceLength) { return 16 * sourceLength + 256; }

 private:
  CTranslator* m_pTranslator;
  bool m_bReady = false;
  QString m_Batch;
  QMap<QString, QByteArray> m_Results;
  QMap<QString, int> m_SourceLength;  // per id of the batch
};

}  // namespace NmTranslator
