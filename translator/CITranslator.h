#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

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

 private:
  CTranslator* m_pTranslator;
  bool m_bReady = false;
  QString m_Batch;
  QMap<QString, QByteArray> m_Results;
};

}  // namespace NmTranslator
