// The courseware translator: picks the dialogues without native text, has a worker thread
// translate them in batches of ten, then writes the translations into its own editing copy of
// the courseware and saves it. Only the calling thread touches courseware objects.
#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <QVector>
#include <atomic>
#include <functional>

#include "translator/ICwTranslator.h"

namespace NmTranslator {

// What the worker translates: taken on the calling thread before the run.
struct STransSnapshot {
  QByteArray srcLang;
  QByteArray dstLang;
  int dilgCount = 0;
  QVector<bool> untranslated;   // per dialogue
  QVector<QByteArray> targets;  // per dialogue; empty where translated
};

struct STransResult {
  int index;
  QByteArray text;
};

class CThreadTransCwDilg : public QThread {
  Q_OBJECT

 public:
  CThreadTransCwDilg(const STransSnapshot* snapshot, QObject* parent);
  // The translations obtained, in the order they came; read after the thread has ended.
  const QVector<STransResult>& Results() const { return m_Results; }
  // Whether the run reached its regular end.
  bool Completed() const { return m_bCompleted; }

 signals:
  void sigDilgTransed(int a_BeginIdx, int a_EndIdx);
  void sigTransDone();

 protected:
  void run() override;

 private:
  const STransSnapshot* m_pSnapshot;
  QVector<STransResult> m_Results;
  std::atomic<bool> m_bCompleted{false};
};

class CICwTranslator : public NiMod::NiTranslator::ICwTranslator {
  Q_OBJECT

 public:
  // newCw makes the translator's own courseware object (null: the shell's factory).
  explicit CICwTranslator(QObject* parent = nullptr, std::function<NiCwIfo::ICwIfo*()> newCw = nullptr);
  ~CICwTranslator() override;

  int iTranslateCw(NiCwIfo::ICwIfo* cw, const char* natvLang) override;

 private:
  NiCwIfo::ICwIfo* m_pCwTrans = nullptr;
  NiCwIfo::ICwIfo* m_pCwOwn = nullptr;
  std::function<NiCwIfo::ICwIfo*()> m_NewCw;
  bool m_bRunning = false;
};

}  // namespace NmTranslator
