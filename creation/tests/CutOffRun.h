// A conversion page's run stepped without the event loop, whole or cut off in a forked child,
// and what the program's start finds after it: the tests of what a killed or crashed run over an
// old courseware leaves. The child arms the cut (a step hook of the files set aside, or a fault
// rule of the file layer), starts the run and ends once the courseware in hand is committed or
// has failed, before the library is told.
#pragma once

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "StavikIntf.h"
#include "base/CFilesAside.h"
#include "creation/EuConvertStep.h"
#include "creation/VPageConvertRuns.h"
#include "platform/FsCall.h"
#include "platform/tests/BlockedThread.h"
#include "platform/tests/ChildProcess.h"
#include "shell/CStavikDllWrapper.h"

namespace NmCreationTest {

// Starts the page's run and steps it until the courseware in hand is committed or kept
// (kConvStep_OneDone) or has failed (kConvStep_OneFailed); kConvStep_Waiting when it did not start.
inline int StepToOneEnd(NmCwCreate::NmConvert::VPageConvertSingle* page) {
  using namespace NmCwCreate::NmConvert;
  page->mBttnStart_clicked();
  for (;;) {
    const int step = page->aGetConvertStep();
    if (step == kConvStep_OneDone || step == kConvStep_OneFailed || step == kConvStep_Waiting) return step;
    page->mTimerCtrl_Tick();
    // The audio and the scripts are made on threads of the page's own.
    std::this_thread::yield();
  }
}

// No worker of the manager library runs, so none holds a lock at a fork that the child needs
// (Qt's event list among them): the root is set again, which ends the last scan's workers, and the
// new reading is waited for to the end of its worker.
inline void QuietLibrary() {
  NiDll::NiStavik::IStavik* stavik = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  if (!stavik || !stavik->iGetRootDir()) return;
  const std::wstring root = stavik->iGetRootDir();
  if (stavik->iSetRootDir(root.c_str()) != 0) return;
  const int withWorker = NmTestVictims::ThreadCount();
  stavik->iGetRootItem(0)->iGetChildCount();  // its reading
  NmTestVictims::WaitThreadCountAtMost(withWorker - 1, 10.0);
}

// How the child of RunCutOff ended: killed by KillAtStep, the courseware committed, the run
// failed, or the child lost (a signal). A crash of the fault seam ends with kCrashExitCode.
enum { kCutKilled = 0, kCutCommitted = 3, kCutFailed = 4, kCutLost = -1 };

// Runs the page in a child after arm(); how the child ended.
inline int RunCutOff(NmCwCreate::NmConvert::VPageConvertSingle* page, const std::function<void()>& arm) {
  QuietLibrary();
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return kCutLost;
  }
  if (pid == 0) {
    arm();
    ::_exit(StepToOneEnd(page) == NmCwCreate::NmConvert::kConvStep_OneDone ? kCutCommitted : kCutFailed);
  }
  int status = 0;
  if (!NmTestChild::WaitChild(pid, &status, 300, "the run cut off at a step", &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return kCutLost;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kCutLost;
}

// In the child: it ends before the step-th step of the files set aside that changes a folder.
inline void KillAtStep(int step) {
  static int s_Left;
  s_Left = step;
  NmUtils::CFilesAside::SetStepHook([] {
    if (--s_Left == 0) ::_exit(kCutKilled);
  });
}

// The ways the tests cut a run off: killed before each step of the files set aside ("step"), or
// crashed by the fault seam at each call of a kind that changes a file or a folder ("write"...;
// a cut before any other call leaves what a cut before the next of these leaves). Each copy of
// the file layer counts its own calls and the first to reach the rule's call would end the run:
// the calls are counted in the program's copy alone ("write") or in the libraries' ("write
// libraries").
inline QStringList CutWays() {
  QStringList ways{"step"};
  for (const char* kind : {"write", "sync", "rename", "remove", "link", "truncate", "mkdir", "mode"})
    ways << kind << QString(kind) + " libraries";
  return ways;
}

// In the child: the n-th cut (from 1) of the way.
inline void ArmCut(const QString& way, int n) {
  if (way == "step") {
    KillAtStep(n);
    return;
  }
  const QStringList parts = way.split(' ');
  const std::string rule = QString("%1:%2:crash").arg(parts[0]).arg(n).toStdString();
  if (parts.size() == 1) {
    NmPlatform::SetFaultRules(rule);
    return;
  }
  // None in this copy, where the rules of the environment would count too.
  NmPlatform::SetFaultRules(";");
  ::setenv("TELLIMOR_FS_FAULT", rule.c_str(), 1);
}

// Whether the child of RunCutOff ended where ArmCut cut it off.
inline bool WasCut(int end) { return end == kCutKilled || end == NmPlatform::kCrashExitCode; }

// Every file of the folder, hidden ones included, with its bytes; the library index and what its
// writer leaves beside it are the index's own and left out.
inline QMap<QString, QByteArray> FolderFiles(const QString& dir) {
  QMap<QString, QByteArray> out;
  for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    if (name.startsWith("Stavik.dat")) continue;
    QFile f(dir + "/" + name);
    out[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
  }
  return out;
}

// Files as FolderFiles gives them, less what differs between two runs that make the same
// courseware in the scripts: the random names of the dialogues and the digest over them, and
// with audioHash the hash of an audio file that an encoder makes anew each time.
inline QMap<QString, QByteArray> WithoutDrawnNames(QMap<QString, QByteArray> files, bool audioHash = false) {
  for (QByteArray& b : files) {
    if (b.contains('\0')) continue;  // audio
    QString text = QString::fromUtf8(b);
    text.remove(QRegularExpression(" Nm=\"[^\"]*\"")).remove(QRegularExpression("<ContMd>[^<]*</ContMd>"));
    if (audioHash) text.remove(QRegularExpression("<Hash>[^<]*</Hash>"));
    b = text.toUtf8();
  }
  return files;
}

// The program's start as the library sees it: the scan of root (which recovers every folder
// before it lists it), waited for through the courseware cw; the names of the coursewares it
// lists in the folder of cw, or "no scan" / "no folder".
inline QStringList ScanListing(const QString& root, const QString& cw) {
  NiDll::NiStavik::IStavik* stavik = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  if (!stavik || stavik->iSetRootDir(root.toStdWString().c_str()) != 0) return {"no scan"};
  stavik->iGetItemByFullName(cw.toStdWString().c_str());  // waits for the scan
  const QString folder = cw.left(cw.lastIndexOf('/'));
  NiDll::NiStavik::ICwTreeItem* item =
      folder == root ? stavik->iGetRootItem(0) : stavik->iGetItemByFullName(folder.toStdWString().c_str());
  if (!item) return {"no folder"};
  QStringList names;
  for (int i = 0; i < item->iGetChildCount(); ++i) {
    NiDll::NiStavik::ICwTreeItem* c = item->iGetChild(i);
    if (c->iGetType() == NiDll::NiStavik::kItemType_Cw && c->iIsExist())
      names << QString::fromWCharArray(c->iGetName());
  }
  return names;
}

// The folder given back its files: every file there removed, then each of files written whole.
inline bool PutBack(const QString& dir, const QMap<QString, QByteArray>& files) {
  for (const QString& f : FolderFiles(dir).keys())
    if (!QFile::remove(dir + "/" + f)) return false;
  for (auto it = files.begin(); it != files.end(); ++it) {
    QFile f(dir + "/" + it.key());
    if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size()) return false;
  }
  return true;
}

// Runs cut off in each way of CutWays, the n-th cut for n = 1 on until a run goes through: before
// each, putBack() gives the folder its old state; run(arm) makes the run with arm called in its
// child and gives RunCutOff's end; then check(cut, through) checks what the run left. Ends at the
// first failure. The number of cuts made in each way, "way n".
template <typename PutBackFn, typename RunFn, typename CheckFn>
QStringList CutEachWay(PutBackFn putBack, RunFn run, CheckFn check) {
  QStringList counts;
  for (const QString& way : CutWays()) {
    int cuts = 0;
    for (bool through = false; !through;) {
      const QString cut = QString("%1 %2").arg(way).arg(cuts + 1);
      const auto fail = [&](const QString& why) {
        QTest::qFail(qPrintable(cut + ": " + why), __FILE__, __LINE__);
        return counts;
      };
      if (!putBack()) return fail("the folder was not put back");
      const int n = cuts + 1;
      const int end = run(std::function<void()>([&way, n] { ArmCut(way, n); }));
      if (!WasCut(end) && end != kCutCommitted) return fail("end " + QString::number(end));
      through = end == kCutCommitted;
      if (!through && ++cuts >= 200) return fail("no run went through");
      check(cut, through);
      if (QTest::currentTestFailed()) return counts;
    }
    counts << QString("%1 %2").arg(way).arg(cuts);
  }
  return counts;
}

// CutEachWay over the courseware in dir whose files were old: each run of page answers Yes to
// the question to overwrite it.
template <typename Prompt, typename CheckFn>
QStringList CutEachWayOverOld(NmCwCreate::NmConvert::VPageConvertSingle* page, Prompt* prompt, const QString& dir,
                              const QMap<QString, QByteArray>& old, CheckFn check) {
  return CutEachWay([&] { return PutBack(dir, old); },
                    [&](const std::function<void()>& arm) {
                      return RunCutOff(page, [&] {
                        prompt->QueueButton(QMessageBox::Yes);
                        arm();
                      });
                    },
                    check);
}

}  // namespace NmCreationTest
