// The controllers of the plain-text and translation modes on courseware written and loaded
// through the built Norvel.so, over a scripted audio page, the fake file player and real options.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <string>
#include <vector>

#include "base/AppDirs.h"
#include "base/HotKeyTable.h"
#include "base/TCommonWidgets.h"
#include "editor/CDilgPlainOper.h"
#include "editor/TPlaySoundModi.h"
#include "editor/VBttnsDilgPlain.h"
#include "editor/VBttnsTran.h"
#include "editor/WPlayCwModiDilgPlain.h"
#include "editor/WPlayCwModiTran.h"
#include "options/IOption.h"
#include "playback/tests/PlaybackTestEnv.h"
#include "views/IWDrawAudioModi.h"
#include "views/tests/LinesCw.h"

using NmGlblDef::SActvPos;
using NmPlayCwModi::NmDilg::VBttnsDilgPlain;
using NmPlayCwModi::NmDilg::WPlayCwModiDilgPlain;
using NmPlayCwModi::NmTran::VBttnsTran;
using NmPlayCwModi::NmTran::WPlayCwModiTran;

namespace {

bool Same(const SActvPos& a, const SActvPos& b) {
  return a.Type == b.Type && a.Indx == b.Indx && a.BeginMs == b.BeginMs && a.EndMs == b.EndMs;
}
QString Show(const SActvPos& p) { return QString("{%1, %2, %3, %4}").arg(p.Type).arg(p.Indx).arg(p.BeginMs).arg(p.EndMs); }
#define COMPARE_POS(a, b) QVERIFY2(Same((a), (b)), qPrintable(Show(a) + " != " + Show(b)))

// Answers jGetActvPos from the test's script and records what the controller asks.
class CScriptedAudio : public NmDrawAudio::IWDrawAudioModi {
  Q_OBJECT

 public:
  int iSetCw(NiCwIfo::ICwIfo*) override { return Hit("iSetCw"); }
  int iOpenCw() override { return Hit("iOpenCw"); }
  int iCloseCw() override { return Hit("iCloseCw"); }
  int iSetPlayingPos(int kind, int) override { return Hit(kind == 0 ? "playing" : kind == 1 ? "stopped" : "pos"); }
  int iSetActvPos(const SActvPos* p) override {
    shown = *p;
    return Hit("iSetActvPos");
  }
  int jGetActvPos(SActvPos* out) override {
    Hit("jGetActvPos");
    *out = script;
    return result;
  }
  int iSetDisplayActvPos(const SActvPos* p) override {
    if (p) shown = *p;
    return Hit("iSetDisplayActvPos");
  }
  int iRefreshActvPos(const SActvPos*) override { return Hit("iRefreshActvPos"); }
  int Count(const std::string& op) const {
    int n = 0;
    for (const std::string& c : calls) n += c == op;
    return n;
  }

  SActvPos script{0, -1, -1, -1};
  int result = 0;
  SActvPos shown{0, -1, -1, -1};
  std::vector<std::string> calls;

 signals:
  void sigDisplayPlayDilg(NmGlblDef::SActvPos a_MousePos, NmGlblDef::EnPlayDilgType a_Type);

 private:
  int Hit(const char* op) {
    calls.push_back(op);
    return 0;
  }
};

// The status bar's countdown, recording what it is asked.
class CRecordingPause : public UiBase::TPauseProgress {
 public:
  void StartPause(int ms) override {
    starts.push_back(ms);
    UiBase::TPauseProgress::StartPause(ms);
  }
  void StopPause() override {
    ++stops;
    UiBase::TPauseProgress::StopPause();
  }
  std::vector<int> starts;
  int stops = 0;
};

void Shoot(QWidget& w, const QString& name) {
  w.resize(w.sizeHint());
  w.show();
  QApplication::processEvents();
  QTest::qWait(30);
  QDir().mkpath(TELLIMOR_SCREENSHOTS);
  const QPixmap pix = w.grab();
  QVERIFY(!pix.isNull());
  QVERIFY(pix.save(QString(TELLIMOR_SCREENSHOTS) + "/" + name));
}

}  // namespace

class CtrlTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void plainFirstUnboundPlaysFromZero();
  void plainBindWhilePlayingWithFileDefaults();
  void plainBindFallbacksAndOverlap();
  void plainBindStoppedAndReversed();
  void plainBarAfterConstruction();
  void plainOpenBindingEndsOnOutsideChange();
  void plainDeleteLeavesGapAtMiddle();
  void plainPanelPicture();
  void tranSeekButtons();
  void tranPrevNextFromTimePos();
  void tranConfirmAll();
  void tranPanelPicture();

 private:
  // A plain controller activated and opened on cw; the fake player made for it.
  NmPlayTest::FakeAudioFilePlayer* OpenPlain(WPlayCwModiDilgPlain& c, NiCwIfo::ICwIfo* cw);
  void Options(const char* json);

  QTemporaryDir m_AppDir;
  NmPlayTest::CFakeEnv* m_pEnv = nullptr;
  NmLinesTest::CLinesCw* m_pCws = nullptr;
  CRecordingPause* m_pPause = nullptr;
};

void CtrlTest::initTestCase() {
  NmAppBase::InitGlobalHotKey();
  NmGlblDef::RegisterMetaTypes();
  QVERIFY(m_AppDir.isValid());
  QVERIFY(NmAppBase::SetAppDirs(m_AppDir.path() + "/") == 0);
  QDir().mkpath(GetImagesDir());
  const QDir built(TELLIMOR_APP_DIR "/images");
  for (const QString& png : built.entryList({"*.png"})) QFile::copy(built.filePath(png), GetImagesDir() + png);
}

void CtrlTest::Options(const char* json) {
  const QString path = m_AppDir.path() + "/CfgApp";
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(json);
  f.close();
  QCOMPARE(NmOption::InitializeOption(path.toUtf8().constData()), 0);
}

void CtrlTest::init() {
  m_pEnv = new NmPlayTest::CFakeEnv;
  m_pEnv->pool.SetLength(60.0);
  m_pCws = new NmLinesTest::CLinesCw;
  m_pPause = new CRecordingPause;
  UIMain::g_pPauseProgress = m_pPause;
  Options("{}\n");
}

void CtrlTest::cleanup() {
  UIMain::g_pPauseProgress = nullptr;
  delete m_pPause;
  delete m_pCws;
  delete m_pEnv;
}

NmPlayTest::FakeAudioFilePlayer* CtrlTest::OpenPlain(WPlayCwModiDilgPlain& c, NiCwIfo::ICwIfo* cw) {
  c.iSetCw(cw);
  c.iActivate();
  if (c.iOpenCw() != 0) return nullptr;
  return m_pEnv->pool.Last();
}

namespace {

// Three text lines, none bound.
std::vector<NmLinesTest::SLine> Unbound() {
  return {{-1, -1, "one", "eins"}, {-1, -1, "two", "zwei"}, {-1, -1, "three", "drei"}};
}

}  // namespace

void CtrlTest::plainFirstUnboundPlaysFromZero() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  auto* player = OpenPlain(c, cw);
  QVERIFY(player);
  QSignalSpy changed(&c, &WPlayCwModiDilgPlain::sigCwChanged);
  c.iSeekToFirstUnbind(true);
  COMPARE_POS(c.ActivePos(), (SActvPos{4, -1, 0, 0}));
  QCOMPARE(c.DilgPlainOper()->LowMs(), 0);
  QCOMPARE(c.DilgPlainOper()->HighMs(), -1);
  QCOMPARE(changed.count(), 1);
  audio->script = SActvPos{4, -1, 0, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  QCOMPARE(int(c.PlayStts()), 3);
  QCOMPARE(c.PlaySound()->BeginMs(), 0);
  QCOMPARE(c.PlaySound()->EndMs(), -1);
}

void CtrlTest::plainBindWhilePlayingWithFileDefaults() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  audio->script = SActvPos{4, -1, 0, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  QCOMPARE(int(c.PlayStts()), 3);
  audio->script = SActvPos{4, -1, 5000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  COMPARE_POS(c.ActivePos(), (SActvPos{6, 0, 4000, 4000}));
  QCOMPARE(c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->text(), QString("A-"));
  QSignalSpy changed(&c, &WPlayCwModiDilgPlain::sigCwChanged);
  audio->script = SActvPos{6, 0, 4000, 8000};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(0), 4000);
  QCOMPARE(cw->getIntfDilg()->iGetDilgEndMs(0), 7500);
  COMPARE_POS(c.ActivePos(), (SActvPos{4, 0, 7501, 7501}));
  QCOMPARE(changed.count(), 1);
  QCOMPARE(m_pPause->starts, std::vector<int>{2000});
  QCOMPARE(int(c.PlayStts()), 4);
  QVERIFY(c.PauseTimer()->isActive());
  QCOMPARE(c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->text(), QString("A+"));
}

void CtrlTest::plainBindFallbacksAndOverlap() {
  // An option object without the Plain keys: the fallbacks at the places of use.
  Options("{\"Plain\":{}}\n");
  NmOption::IOption* real = g_pOption;
  struct CNoPlain : NmOption::IOption {
    explicit CNoPlain(NmOption::IOption* o) : inner(o) {}
    NmOption::IOptionIntf* GetOptionIntf() override { return inner->GetOptionIntf(); }
    int iSetInt(const char* k, int v) override { return inner->iSetInt(k, v); }
    int iSetFloat(const char* k, double v) override { return inner->iSetFloat(k, v); }
    int iSetBool(const char* k, bool v) override { return inner->iSetBool(k, v); }
    int iSetText(const char* k, const char* v) override { return inner->iSetText(k, v); }
    int iGetInt(const char* k, int* v) override { return Plain(k) ? -1 : inner->iGetInt(k, v); }
    int iGetFloat(const char* k, double* v) override { return Plain(k) ? -1 : inner->iGetFloat(k, v); }
    int iGetBool(const char* k, bool* v) override { return Plain(k) ? -1 : inner->iGetBool(k, v); }
    int iGetText(const char* k, const char** v) override { return Plain(k) ? -1 : inner->iGetText(k, v); }
    int iSaveToDisk() override { return 0; }
    static bool Plain(const char* k) { return std::string(k).rfind("Plain/", 0) == 0; }
    NmOption::IOption* inner;
  } noPlain(real);
  g_pOption = &noPlain;
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  audio->script = SActvPos{4, -1, 0, -1};
  c.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  audio->script = SActvPos{4, -1, 5000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  audio->script = SActvPos{6, 0, 4000, 8000};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(0), 4000);
  QCOMPARE(cw->getIntfDilg()->iGetDilgEndMs(0), 7800);
  QCOMPARE(m_pPause->starts, std::vector<int>{1000});
  g_pOption = real;
}

void CtrlTest::plainBindStoppedAndReversed() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make({{1000, 7500, "one", "eins"}, {-1, -1, "two", "zwei"}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  COMPARE_POS(c.ActivePos(), (SActvPos{4, 0, 7500, 7500}));
  // Stopped: no offsets; the begin 7400 lies within the overlap (200) of the end 7500, kept.
  audio->script = SActvPos{4, 0, 9000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  COMPARE_POS(c.ActivePos(), (SActvPos{6, 1, 9000, 9000}));
  // The cursor went back before the begin: [min, max].
  audio->script = SActvPos{6, 1, 9000, 8200};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(1), 8200);
  QCOMPARE(cw->getIntfDilg()->iGetDilgEndMs(1), 9000);
  // Every line bound: no binding starts on a gap point, adding still may.
  QVERIFY(!c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->isEnabled());
  QVERIFY(c.Bttns()->Bttn(VBttnsDilgPlain::kAdd)->isEnabled());

  // Overlap while playing: A 500 ms after an end of 7500 binds from 7300.
  NiCwIfo::ICwIfo* cw2 = m_pCws->Make({{1000, 7500, "one", "eins"}, {-1, -1, "two", "zwei"}}, 60000);
  QVERIFY2(cw2, m_pCws->Error().c_str());
  CScriptedAudio* audio2 = new CScriptedAudio;
  WPlayCwModiDilgPlain c2(nullptr, audio2);
  QVERIFY(OpenPlain(c2, cw2));
  c2.iSeekToFirstUnbind(true);
  audio2->script = SActvPos{4, 0, 7500, -1};
  c2.mBttnGroupPlayCtrl_clicked(VBttnsDilgPlain::kPlay);
  QCOMPARE(int(c2.PlayStts()), 3);
  audio2->script = SActvPos{4, 0, 8000, -1};
  c2.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  COMPARE_POS(c2.ActivePos(), (SActvPos{6, 1, 7300, 7300}));
}

void CtrlTest::plainBarAfterConstruction() {
  VBttnsDilgPlain bar(nullptr);
  for (int id : {0, 1, 2, 24, 26}) QVERIFY2(!bar.Bttn(id)->isEnabled(), qPrintable(QString::number(id)));
  for (int id : {11, 12, 20, 22, 25}) QVERIFY2(bar.Bttn(id)->isEnabled(), qPrintable(QString::number(id)));
  QCOMPARE(bar.Bttn(20)->text(), QString("A+"));
  for (int id : {10, 21, 23}) QVERIFY(bar.Bttn(id)->isHidden());
  // In an open binding both bind and add are offered.
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  NmPlayCwModi::NmDilg::CDilgPlainOper oper;
  oper.iSetCw(cw);
  bar.iSetCw(cw);
  bar.iSetDilgOper(&oper);
  bar.iSetPlayStts(2);
  bar.iSetActvPos(SActvPos{2, 0, 0, 0});
  bar.iSetActvPos(SActvPos{6, 0, 500, 500});
  QVERIFY(bar.Bttn(20)->isEnabled());
  QVERIFY(bar.Bttn(22)->isEnabled());
}

// An undo, or Delete, while a binding is open ends it: the bar shows "A+" again and the next A
// starts a binding in the rescanned gap.
void CtrlTest::plainOpenBindingEndsOnOutsideChange() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make({{1000, 2000, "one", "eins"}, {-1, -1, "two", "zwei"}, {-1, -1, "three", "drei"}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  audio->script = SActvPos{4, 0, 3000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  QCOMPARE(c.ActivePos().Type, 6);
  QCOMPARE(c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->text(), QString("A-"));
  // The frame's undo lands on a time position.
  SActvPos after{1, -1, 2500, -1};
  c.iSetActvPos(&after);
  QCOMPARE(c.Bttns()->BindStts(), 0);
  QCOMPARE(c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->text(), QString("A+"));
  QVERIFY(!c.Bttns()->Bttn(VBttnsDilgPlain::kCancel)->isEnabled());
  COMPARE_POS(c.ActivePos(), (SActvPos{4, 0, 2500, 2500}));
  audio->script = SActvPos{4, 0, 4000, -1};
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kBind);
  COMPARE_POS(c.ActivePos(), (SActvPos{6, 1, 4000, 4000}));
  QCOMPARE(cw->getIntfDilg()->iGetDilgBeginMs(1), -1);

  // Delete during an open binding.
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kDel);
  QCOMPARE(c.Bttns()->BindStts(), 0);
  QCOMPARE(c.Bttns()->Bttn(VBttnsDilgPlain::kBind)->text(), QString("A+"));
  QVERIFY(c.ActivePos().Type != 6);
}

void CtrlTest::plainDeleteLeavesGapAtMiddle() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make({{1000, 2000, "one", "eins"}, {3000, 5000, "two", "zwei"}, {-1, -1, "three", "drei"}}, 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.mDrawAudio_sigDisplayActvPosChanged(SActvPos{2, 1, 3000, 5000});
  COMPARE_POS(c.ActivePos(), (SActvPos{2, 1, 3000, 5000}));
  QVERIFY(c.Bttns()->Bttn(VBttnsDilgPlain::kDel)->isEnabled());
  QSignalSpy changed(&c, &WPlayCwModiDilgPlain::sigCwChanged);
  c.mBttnGroupCtrl_clicked(VBttnsDilgPlain::kDel);
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 2);
  COMPARE_POS(c.ActivePos(), (SActvPos{4, 0, 4000, 4000}));
  QCOMPARE(changed.count(), 1);
}

void CtrlTest::plainPanelPicture() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(Unbound(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  CScriptedAudio* audio = new CScriptedAudio;
  WPlayCwModiDilgPlain c(nullptr, audio);
  QVERIFY(OpenPlain(c, cw));
  c.iSeekToFirstUnbind(true);
  Shoot(*c.BttnPanel(), "editor_plain_bar.png");
}

namespace {

std::vector<NmLinesTest::SLine> FiveLines() {
  return {{0, 1000, "a", "A"}, {2000, 3000, "b", "B", false, true}, {4000, 5000, "c", "C"},
          {6000, 7000, "d", "D", false, true}, {8000, 9000, "e", "E"}};
}

}  // namespace

void CtrlTest::tranSeekButtons() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(FiveLines(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  QCOMPARE(cw->getIntfDilg()->iGetDilgCount(), 5);
  WPlayCwModiTran c(nullptr);
  c.iSetCw(cw);
  QCOMPARE(c.iOpenCw(), 0);
  QVERIFY(c.BttnPanel()->isEnabled());
  struct {
    int indx;
    bool b1, b2, b3, b4;
  } cases[] = {{0, false, true, false, true}, {4, true, false, true, false}, {2, true, true, true, true}};
  for (const auto& k : cases) {
    SActvPos p{2, k.indx, cw->getIntfDilg()->iGetDilgBeginMs(k.indx), cw->getIntfDilg()->iGetDilgEndMs(k.indx)};
    c.iSetActvPos(&p);
    QCOMPARE(c.Bttns()->Bttn(1)->isEnabled(), k.b1);
    QCOMPARE(c.Bttns()->Bttn(2)->isEnabled(), k.b2);
    QCOMPARE(c.Bttns()->Bttn(3)->isEnabled(), k.b3);
    QCOMPARE(c.Bttns()->Bttn(4)->isEnabled(), k.b4);
  }
  NiCwIfo::ICwIfo* one = m_pCws->Make({{0, 1000, "a", "A"}}, 60000);
  QVERIFY2(one, m_pCws->Error().c_str());
  WPlayCwModiTran c1(nullptr);
  c1.iSetCw(one);
  c1.iOpenCw();
  SActvPos p{2, 0, 0, 1000};
  c1.iSetActvPos(&p);
  for (int id : {1, 2, 3, 4}) QVERIFY(!c1.Bttns()->Bttn(id)->isEnabled());
}

void CtrlTest::tranPrevNextFromTimePos() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(FiveLines(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  WPlayCwModiTran c(nullptr);
  c.iSetCw(cw);
  c.iOpenCw();
  SActvPos t{1, -1, 1500, -1};
  c.iSetActvPos(&t);
  QSignalSpy moved(&c, &WPlayCwModiTran::sigActvPosChanged);
  c.mBttnGroupSeekCtrl_clicked(VBttnsTran::kSeekPrev);
  QCOMPARE(moved.count(), 0);
  c.mBttnGroupSeekCtrl_clicked(VBttnsTran::kSeekNext);
  QCOMPARE(moved.count(), 1);
  COMPARE_POS(c.ActivePos(), (SActvPos{2, 0, 0, 1000}));
  // Home without lines emits nothing.
  NiCwIfo::ICwIfo* none = m_pCws->Make({}, 60000);
  if (none) {
    WPlayCwModiTran e(nullptr);
    e.iSetCw(none);
    e.iOpenCw();
    QSignalSpy eMoved(&e, &WPlayCwModiTran::sigActvPosChanged);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QVERIFY(e.iKeyPressEvent(&home));
    QCOMPARE(eMoved.count(), 0);
  }
}

void CtrlTest::tranConfirmAll() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(FiveLines(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  auto waiting = [cw] {
    int n = 0;
    for (int i = 0; i < cw->getIntfDilg()->iGetDilgCount(); ++i) {
      int kind = 0;
      cw->getIntfDilg()->iGetDilgMergInfo(i, &kind, nullptr, nullptr);
      n += kind == 2 || kind == 3;
    }
    return n;
  };
  QCOMPARE(waiting(), 2);
  WPlayCwModiTran c(nullptr);
  c.iSetCw(cw);
  c.iOpenCw();
  QVERIFY(c.Bttns()->Bttn(VBttnsTran::kConfirmAll)->isEnabled());
  SActvPos p{2, 1, 2000, 3000};
  c.iSetActvPos(&p);
  QSignalSpy changed(&c, &WPlayCwModiTran::sigCwChanged);
  m_pEnv->prompt.QueueButton(QMessageBox::Cancel);
  c.mBttnGroupCtrl_clicked(VBttnsTran::kConfirmAll);
  QCOMPARE(waiting(), 2);
  QCOMPARE(changed.count(), 0);
  m_pEnv->prompt.QueueButton(QMessageBox::Ok);
  c.mBttnGroupCtrl_clicked(VBttnsTran::kConfirmAll);
  QCOMPARE(waiting(), 0);
  QCOMPARE(changed.count(), 1);
  { bool more = false; int ms = 0; cw->getIntfModi()->iUndo(&more, &ms); }
  QCOMPARE(waiting(), 2);
  { bool more = false; int ms = 0; cw->getIntfModi()->iRedo(&more, &ms); }
  QCOMPARE(waiting(), 0);
  // None waits: still a change with the position found again.
  m_pEnv->prompt.QueueButton(QMessageBox::Ok);
  c.mBttnGroupCtrl_clicked(VBttnsTran::kConfirmAll);
  QCOMPARE(changed.count(), 2);
  COMPARE_POS(c.ActivePos(), (SActvPos{2, 1, 2000, 3000}));
  QCOMPARE(m_pEnv->prompt.Pending(), size_t(0));
}

void CtrlTest::tranPanelPicture() {
  NiCwIfo::ICwIfo* cw = m_pCws->Make(FiveLines(), 60000);
  QVERIFY2(cw, m_pCws->Error().c_str());
  WPlayCwModiTran c(nullptr);
  c.iSetCw(cw);
  c.iOpenCw();
  SActvPos p{2, 1, 2000, 3000};
  c.iSetActvPos(&p);
  Shoot(*c.BttnPanel(), "editor_tran_bar.png");
}

QTEST_MAIN(CtrlTest)
#include "CtrlTest.moc"
