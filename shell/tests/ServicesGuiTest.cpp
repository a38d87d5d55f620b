// The network service object's language calls on the GUI thread and on a worker, offscreen.
#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>
#include <thread>

#include "base/AppDirs.h"
#include "base/TPickLang.h"
#include "base/tests/ScriptedPrompt.h"
#include "options/IOption.h"
#include "options/VOptionPages.h"
#include "options/WConfigDialogSimple.h"
#include "options/tests/TestUtil.h"
#include "shell/AppServiceObjects.h"

class ServicesGuiTest : public QObject {
  Q_OBJECT

 private slots:
  void unsetTargetLanguageIsAskedOnTheGuiThreadOnly();
};

void ServicesGuiTest::unsetTargetLanguageIsAskedOnTheGuiThreadOnly() {
  NmTest::CTempDir dir;
  QCOMPARE(NmAppBase::SetAppDirs(QString::fromStdString(dir.Path())), 0);
  QCOMPARE(NmOption::InitializeOption((dir / "Usr/CfgApp").c_str()), 0);
  QCOMPARE(g_pOption->iSetText("Lang/Target Language", "--"), 0);
  NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
  NiDll::NiNetwork::CNetworkIAppNetInterface net;

  QWidget main;
  main.show();
  QApplication::setActiveWindow(&main);
  QVERIFY(QTest::qWaitForWindowActive(&main));

  // A worker is never shown the dialog: it gets the stored text at once.
  QString onWorker;
  std::thread worker([&] { onWorker = net.GetTrgtLang(); });
  worker.join();
  QCOMPARE(onWorker, QString("--"));
  QVERIFY(prompt.Calls().empty());

  // On the GUI thread the learner is asked until a known code is set.
  prompt.QueueDialog([](QDialog* d) {
    auto* simple = static_cast<NmOption::WConfigDialogSimple*>(d);
    auto* page = qobject_cast<NmOption::VOptionLanguage*>(simple->Frame().pageStack->widget(0));
    qobject_cast<NmAppBase::NmLang::TPickLang*>(page->Picker("Lang/Target Language"))
        ->mPickLangDilg_sigLangIDClicked("de");
    QTest::mouseClick(simple->Frame().bttnOk, Qt::LeftButton);
    return d->result();
  });
  QCOMPARE(net.GetTrgtLang(), QString("de"));
  QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 1);
  QCOMPARE(prompt.Calls()[0].title, QString("Please set the target language"));

  // Known now: no more questions.
  QCOMPARE(net.GetTrgtLang(), QString("de"));
  QCOMPARE(prompt.Calls().size(), size_t(1));
}

QTEST_MAIN(ServicesGuiTest)
#include "ServicesGuiTest.moc"
