// The courseware translator: picks the dialogues without native text, has a worker thread
// translate them in batches of ten, then reads the courseware's files afresh into its own editing
// copy, fills the native texts that are still empty and saves it. Only the calling thread touches
// courseware objects; a courseware handed in for editing is left alone.
#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <QVector>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "translator/ICwTranslator.h"

namespace NmTranslator {

// What the worker translates: taken on the calling thread before the run.
struct STransSnapshot {
  // The run ends at the deadline, or soon once cancel is true.
  std::chrono::steady_clock::time_point deadline;
  const std::atomic<bool>* cancel = nullptr;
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
  // Whether the run reached its end: every batch sent, or the first one that got no reply.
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
  bool iHasTextToTranslate(NiCwIfo::ICwIfo* cw) override;
  void iAbort() override;

 private:
  // Loads the files afresh into the own copy and fills the native texts still empty whose target
  // text is the one translated; saves when it filled any. The number filled.
  int uApply(const std::wstring& dirBase, const STransSnapshot& snapshot, const QVector<STransResult>& results);

  NiCwIfo::ICwIfo* m_pCwTrans = nullptr;
  NiCwIfo::ICwIfo* m_pCwOwn = nullptr;
  std::function<NiCwIfo::ICwIfo*()> m_NewCw;
  bool m_bRunning = false;
  std::atomic<bool> m_bCancel{false};
};

}  // namespace NmTranslator
