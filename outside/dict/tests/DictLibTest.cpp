// Dict.so through dlopen of the program folder's file: its table, the look-up object and its
// pop-up, the status widget and the dictionary page, on dictd fixtures written into a temporary
// program folder's dict/. The system folder is pointed at an empty folder, so an installed
// dictionary never takes part.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTextBrowser>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

#include "base/tests/RecordingLog.h"
#include "outside/Dict.h"
#include "outside/dict/DictState.h"
#include "outside/dict/tests/DictdFixture.h"
#include "platform/PlatformLibrary.h"
#include "platform/tests/FifoGuard.h"

using namespace NiDll::NiDict;
using namespace NmDictTest;

namespace {

class CAppDirs : public IAppDirs {
 public:
  explicit CAppDirs(const QString& dir) : m_Dir(dir + "/") {}
  QString GetAppDir() override { return m_Dir; }
  QString GetDataDir() override { return m_Dir; }

 private:
  QString m_Dir;
};

// A program folder with dict/eng-deu in one form.
struct SProgramFolder {
  QTemporaryDir dir;
  std::unique_ptr<CAppDirs> appDirs;
  explicit SProgramFolder(const SDictdFiles& files, bool compressed) {
    WriteDictd((dir.path() + "/dict").toStdString(), "eng-deu", files, compressed, 16);
    appDirs = std::make_unique<CAppDirs>(dir.path());
  }
};

SDictdFiles Fixture() {
  SDictdFiles f = MakeDictd(SmallEngDeu());
  f.index += "broken\t" + Base64Number(f.data.size() + 100) + "\tK\n";
  return f;
}

// What the reads of this process have taken so far (rchar and syscr of /proc/self/io); -1 when
// unknown.
struct SReadsSoFar {
  qint64 bytes = -1;
  qint64 calls = -1;
};
SReadsSoFar ReadsSoFar() {
  QFile io("/proc/self/io");
  SReadsSoFar r;
  if (!io.open(QIODevice::ReadOnly)) return r;
  for (const QByteArray& line : io.readAll().split('\n')) {
    if (line.startsWith("rchar: ")) r.bytes = line.mid(7).toLongLong();
    if (line.startsWith("syscr: ")) r.calls = line.mid(7).toLongLong();
  }
  return r;
}

}  // namespace

class DictLibTest : public QObject {
  Q_OBJECT

 private:
  const SDictIntf* m_pIntf = nullptr;
  void* m_Handle = nullptr;
  QTemporaryDir m_EmptySystem;
  std::unique_ptr<SProgramFolder> m_pPlain;

  IDict* Dict() { return m_pIntf->GetDict(); }
  QFrame* Popup() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "dictPopup") return qobject_cast<QFrame*>(w);
    if (m_Main)
      return m_Main->findChild<QFrame*>("dictPopup");
    return nullptr;
  }
  bool PopupShown() { return Popup() && Popup()->isVisible(); }
  // The pop-up's text view: its properties text, laidOutWhole, laidOutChars and laidOutHeight.
  QAbstractScrollArea* PopupTextView() {
    return Popup() ? Popup()->findChild<QAbstractScrollArea*>("dictPopupText") : nullptr;
  }
  QString PopupText() {
    QAbstractScrollArea* t = PopupTextView();
    return t ? t->property("text").toString() : QString();
  }
  // Lets the pop-up lay the rest of its text out while idle.
  static void LayOutWhole(QAbstractScrollArea* text) {
    for (int i = 0; i < 10000 && !text->property("laidOutWhole").toBool(); ++i) QApplication::processEvents();
  }
  QPointer<QWidget> m_Main;
  NmTest::CRecordingLog m_Log;  // outlives every use the library makes of it

  static int BrokenLines(NmTest::CRecordingLog& log) {
    int n = 0;
    for (const auto& l : log.Lines()) n += l.text.find("broken") != std::string::npos;
    return n;
  }

 private slots:
  void initTestCase() {
    qputenv("TELLIMOR_DICTD_DIR", m_EmptySystem.path().toUtf8());
    const std::string dir = TELLIMOR_APP_DIR;
    m_Handle = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Dict.dll", dir));
    QVERIFY2(m_Handle, NmPlatform::LastLibraryError().c_str());
    auto get = reinterpret_cast<PFnGetDictIntf>(NmPlatform::LibrarySymbol(m_Handle, "GetIntf"));
    QVERIFY(get);
    m_pIntf = get();
    QVERIFY(m_pIntf);
    m_pPlain = std::make_unique<SProgramFolder>(Fixture(), false);
  }

  void cleanupTestCase() {
    if (m_pIntf) QCOMPARE(m_pIntf->UninitDll(), 0);
    QVERIFY(!Popup());
  }

  void tableWorksWithoutArgumentsOrLog() {
    QCOMPARE(m_pIntf->GetIntfVersion(), 2);
    QCOMPARE(m_pIntf->InitDll(nullptr, nullptr), 0);
    QCOMPARE(m_pIntf->SetMainWnd(nullptr), 0);
    QVERIFY(Dict());
    QCOMPARE(Dict(), m_pIntf->GetDict());
    // no folder of its own and an empty system folder: works, and says so
    Dict()->iEnablePopDict();
    Dict()->HoverLookup("the house is", 5, "en");
    QVERIFY(PopupShown());
    QCOMPARE(PopupText(), QString("No dictionary installed for \"en\"."));
    Dict()->HoverLookup("the house is", 5, nullptr);
    QVERIFY(!PopupShown());
    Dict()->HoverLookup(QString(), 0, "en");
    Dict()->iDisablePopDict();
    std::unique_ptr<QWidget> parent(new QWidget);
    QVERIFY(m_pIntf->NewArticleView(parent.get()));
    std::unique_ptr<QWidget> main(m_pIntf->NewWDictMain(nullptr));
    QVERIFY(main);
  }

  void hover_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("shows");  // a fragment of the pop-up; empty: hidden
    QTest::addColumn<QString>("word");   // the word its title names
    QTest::newRow("word") << "the house is" << 5 << "en" << "Haus {n}" << "house";
    QTest::newRow("first letter") << "the house is" << 4 << "en" << "Haus {n}" << "house";
    QTest::newRow("blank") << "the house is" << 3 << "en" << "" << "";
    QTest::newRow("past the end") << "the house is" << 12 << "en" << "" << "";
    QTest::newRow("none") << "the house is" << -1 << "en" << "" << "";
    QTest::newRow("capital") << "House" << 0 << "en" << "Haus {n}" << "House";
    QTest::newRow("possessive") << "my cat's bowl" << 5 << "en" << "Katze" << "cat's";
    QTest::newRow("no article") << "the house is" << 10 << "en" << "" << "";
    QTest::newRow("no French dictionary") << "la maison" << 5 << "fr" << "No dictionary installed for \"fr\"."
                                          << "maison";
    QTest::newRow("three-letter code") << "run" << 1 << "eng" << "laufen" << "run";
  }

  void hover() {
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(QString, lang);
    QFETCH(QString, shows);
    QFETCH(QString, word);
    QCOMPARE(m_pIntf->InitDll(m_pPlain->appDirs.get(), nullptr), 0);
    Dict()->iEnablePopDict();
    Dict()->HoverReset();
    Dict()->HoverLookup(text, pos, lang.toUtf8().constData());
    QCOMPARE(PopupShown(), !shows.isEmpty());
    if (!shows.isEmpty()) {
      QVERIFY2(PopupText().contains(shows), qPrintable(PopupText()));
      // The title says what the window is, not only the program's name.
      QCOMPARE(Popup()->windowTitle(), word + QString::fromUtf8(" \u2013 Dictionary \u2013 Tellimor"));
    }
    Dict()->iDisablePopDict();
  }

  void resetSwitchAndStatus() {
    QCOMPARE(m_pIntf->InitDll(m_pPlain->appDirs.get(), nullptr), 0);
    IDictStatusBar* status = m_pIntf->GetDictStatusBar();
    QVERIFY(status);
    QCOMPARE(m_pIntf->GetDictStatusBar(), status);
    QLabel* label = status->findChild<QLabel*>();
    QVERIFY(label);

    QVERIFY(!Dict()->jIsPopDictEnabled());
    QCOMPARE(label->text(), QString("Dictionary: off"));
    QCOMPARE(Dict()->iEnablePopDict(), 0);
    QVERIFY(Dict()->jIsPopDictEnabled());
    QCOMPARE(label->text(), QString("Dictionary: on"));
    QCOMPARE(Dict()->iEnablePopDict(), 0);  // twice: still on
    QVERIFY(Dict()->jIsPopDictEnabled());

    Dict()->HoverLookup("the house is", 5, "en");
    QVERIFY(PopupShown());
    Dict()->HoverReset();
    QVERIFY(!PopupShown());
    Dict()->HoverLookup("the house is", 5, "en");  // the same word again after a reset
    QVERIFY(PopupShown());

    QCOMPARE(Dict()->iDisablePopDict(), 0);
    QVERIFY(!Dict()->jIsPopDictEnabled());
    QCOMPARE(label->text(), QString("Dictionary: off"));
    QVERIFY(!PopupShown());  // switching off hides it
    Dict()->HoverLookup("the house is", 5, "en");
    QVERIFY(!PopupShown());

    // the program's status bar owns the widget; a later call makes a new one with the state
    delete status;
    Dict()->iEnablePopDict();
    IDictStatusBar* again = m_pIntf->GetDictStatusBar();
    QVERIFY(again);
    QCOMPARE(again->findChild<QLabel*>()->text(), QString("Dictionary: on"));
    Dict()->iDisablePopDict();
    delete again;
  }

  void compressedDataGivesTheSameArticle() {
    QString plain, compressed;
    SProgramFolder dz(Fixture(), true);
    for (SProgramFolder* f : {m_pPlain.get(), &dz}) {
      QCOMPARE(m_pIntf->InitDll(f->appDirs.get(), nullptr), 0);
      Dict()->iEnablePopDict();
      Dict()->HoverReset();
      Dict()->HoverLookup("the house is", 5, "en");
      QVERIFY(PopupShown());
      (f == &dz ? compressed : plain) = PopupText();
      Dict()->iDisablePopDict();
    }
    QVERIFY(QFile::exists(dz.dir.path() + "/dict/eng-deu.dict.dz"));
    QVERIFY(!QFile::exists(dz.dir.path() + "/dict/eng-deu.dict"));
    QVERIFY(plain.contains(QString::fromUtf8("Gebäude")));
    QCOMPARE(compressed, plain);
  }

  void entryPastTheDataLogsOnce() {
    NmTest::CRecordingLog& log = m_Log;
    QCOMPARE(m_pIntf->InitDll(m_pPlain->appDirs.get(), &log), 0);
    Dict()->iEnablePopDict();
    Dict()->HoverReset();
    log.Clear();
    Dict()->HoverLookup("a broken entry", 3, "en");
    QVERIFY(!PopupShown());
    QCOMPARE(log.Count(NmDbg::kDbgLvl_Err, "\"broken\""), 1);
    QCOMPARE(BrokenLines(log), 1);
    Dict()->HoverLookup("a broken entry", 3, "en");  // the same word: not looked up again
    QCOMPARE(BrokenLines(log), 1);
    Dict()->iDisablePopDict();
    QCOMPARE(m_pIntf->InitDll(m_pPlain->appDirs.get(), nullptr), 0);  // the log is released
    QCOMPARE(log.Refs(), 1);
  }

  void popupBelongsToTheMainWindow() {
    QCOMPARE(m_pIntf->InitDll(m_pPlain->appDirs.get(), nullptr), 0);
    auto* main = new QWidget;
    m_Main = main;
    QCOMPARE(m_pIntf->SetMainWnd(main), 0);
    Dict()->iEnablePopDict();
    Dict()->HoverLookup("run", 0, "en");
    QVERIFY(PopupShown());
    QCOMPARE(Popup()->parentWidget(), main);
    QVERIFY(Popup()->windowFlags() & Qt::FramelessWindowHint);
    SaveShot(Popup(), "dict-popup.png");
    delete main;  // takes the pop-up with it; the next look-up makes a new one
    QVERIFY(!Popup());
    QCOMPARE(m_pIntf->SetMainWnd(nullptr), 0);
    Dict()->HoverLookup("cat", 0, "en");
    QVERIFY(PopupShown());
    QVERIFY(PopupText().contains("Katze"));
    Dict()->iDisablePopDict();
  }

  void dictionaryPage() {
    QCOMPARE(m_pIntf->InitDll(m_pPlain->appDirs.get(), nullptr), 0);
    QWidget host;
    IWDictMain* page = m_pIntf->NewWDictMain(&host);
    QVERIFY(page);
    QCOMPARE(page->parent(), &host);
    QVERIFY(page->inherits("NiDll::NiDict::IWDictMain"));
    auto* word = page->findChild<QLineEdit*>("editWord");
    auto* lang = page->findChild<QComboBox*>("comboLang");
    auto* text = page->findChild<QTextBrowser*>("articleText");
    auto* ret = page->findChild<QPushButton*>("btnReturn");
    QVERIFY(word && lang && text && ret);
    QCOMPARE(lang->currentData().toString(), QString("en"));
    QVERIFY(lang->currentText().contains("eng-deu"));

    word->setText("HOUSE");
    QTest::keyClick(word, Qt::Key_Return);
    QVERIFY2(text->toPlainText().contains("Haus {n}"), qPrintable(text->toPlainText()));
    page->resize(640, 360);
    SaveShot(page, "dict-page.png");

    word->setText("zebra");
    QTest::keyClick(word, Qt::Key_Return);
    QCOMPARE(text->toPlainText(), QString("No article for \"zebra\"."));

    lang->setCurrentIndex(lang->findData("fr"));
    QCOMPARE(text->toPlainText(), QString("No dictionary installed for \"fr\"."));
    SaveShot(page, "dict-page-fr.png");

    QSignalSpy spy(page, SIGNAL(sigReturn()));
    QTest::mouseClick(ret, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
  }

  // A long article is cut to 64 KiB of plain text ending in "…", in the pop-up and on the page,
  // without holding the GUI thread for long; markup in it is shown as written.
  void longArticleIsCutAndPlain() {
    std::string article = "House\n";
    while (article.size() < (1u << 20)) article += "<b>Haus</b> {n} &amp; \xc3\xa4 ";
    const SProgramFolder big(MakeDictd({{"house", article}, {"cat", "Katze"}}), false);
    QCOMPARE(m_pIntf->InitDll(big.appDirs.get(), nullptr), 0);
    Dict()->iEnablePopDict();
    Dict()->HoverReset();
    QElapsedTimer clock;
    clock.start();
    Dict()->HoverLookup("the house is", 5, "en");
    QVERIFY(PopupShown());
    QApplication::processEvents();
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(PopupTextView());
    const QString shown = PopupText();
    QVERIFY(shown.startsWith("eng-deu\nHouse\n<b>Haus</b> {n} &amp; \u00e4"));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    const int articleBytes = shown.mid(QString("eng-deu\n").size()).chopped(1).toUtf8().size();
    QVERIFY2(articleBytes <= 64 * 1024 && articleBytes > 64 * 1024 - 4, qPrintable(QString::number(articleBytes)));
    Dict()->iDisablePopDict();

    QWidget host;
    IWDictMain* page = m_pIntf->NewWDictMain(&host);
    auto* word = page->findChild<QLineEdit*>("editWord");
    auto* text = page->findChild<QTextBrowser*>("articleText");
    page->resize(640, 360);
    page->show();
    clock.restart();
    word->setText("house");
    QTest::keyClick(word, Qt::Key_Return);
    QApplication::processEvents();
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(text->toPlainText(), shown);
    // a short article is whole
    word->setText("cat");
    QTest::keyClick(word, Qt::Key_Return);
    QCOMPARE(text->toPlainText(), QString("eng-deu\nKatze"));
  }

  void manyArticlesAreBounded_data() {
    QTest::addColumn<int>("count");       // articles of "house"
    QTest::addColumn<int>("bytes");       // at least, in each
    QTest::addColumn<bool>("whole");      // all shown, as they are
    QTest::newRow("twenty long articles") << 20 << 100 * 1024 << false;
    QTest::newRow("twenty articles just under the article cut") << 20 << 60 * 1024 << false;
    QTest::newRow("three short articles") << 3 << 10 << true;
  }
  // The text of one look-up is bounded as a whole, in the pop-up and on the page: the articles in
  // their order, the last one shown cut at the bound, then a line on those left out.
  void manyArticlesAreBounded() {
    QFETCH(int, count);
    QFETCH(int, bytes);
    QFETCH(bool, whole);
    std::vector<SFixtureEntry> entries;
    QStringList articles;
    for (int i = 1; i <= count; ++i) {
      std::string a = "Haus " + std::to_string(i) + ":";
      while (int(a.size()) < bytes) a += " Geb\xc3\xa4ude {n}";
      entries.push_back({"house", a});
      articles << QString::fromStdString(a);
    }
    const SProgramFolder dict(MakeDictd(entries), false);
    QCOMPARE(m_pIntf->InitDll(dict.appDirs.get(), nullptr), 0);
    Dict()->iEnablePopDict();
    Dict()->HoverReset();
    Dict()->HoverLookup("the house is", 5, "en");
    QVERIFY(PopupShown());
    const QString shown = PopupText();
    Dict()->iDisablePopDict();
    QWidget host;
    IWDictMain* page = m_pIntf->NewWDictMain(&host);
    auto* word = page->findChild<QLineEdit*>("editWord");
    auto* text = page->findChild<QTextBrowser*>("articleText");
    word->setText("house");
    QTest::keyClick(word, Qt::Key_Return);
    QCOMPARE(text->toPlainText(), shown);

    if (whole) {
      QCOMPARE(shown, "eng-deu\n" + articles.join("\n\neng-deu\n"));
      return;
    }
    QVERIFY2(shown.toUtf8().size() <= NmDict::kMaxShownTextBytes, qPrintable(QString::number(shown.toUtf8().size())));
    const QStringList parts = shown.split("\n\n");
    const int left = count - (parts.size() - 1);
    QVERIFY2(left > 0 && left < count, qPrintable(QString::number(left)));
    QCOMPARE(parts.last(), QString("%1 more articles were left out.").arg(left));
    for (int i = 0; i + 1 < parts.size(); ++i) {
      QVERIFY2(parts[i].startsWith("eng-deu\n"), qPrintable(parts[i].left(40)));
      const QString a = parts[i].mid(QString("eng-deu\n").size());
      if (a != articles[i]) {
        QVERIFY2(a.endsWith(QChar(0x2026)), qPrintable(QString::number(i)));
        QVERIFY(articles[i].startsWith(a.chopped(1)));
      }
    }
  }

  // A hover over a headword of hundreds of long articles over a large data file reads at most
  // the bound of its text: the first articles up to it, the rest only counted from the index.
  void hoverOverManyLongArticlesReadsAtMostTheBound() {
    const int kEntries = 300;
    const qint64 kData = 16 << 20;
    const qint64 kLong = 256 * 1024;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("dict"));
    const std::string folder = (dir.path() + "/dict").toStdString();
    // zeros but for the start of each article; the first spans the whole file
    std::vector<std::pair<qint64, qint64>> places = {{0, kData}};
    const qint64 step = (kData - 128 * 1024 - kLong) / kEntries;
    for (int i = 1; i < kEntries; ++i) places.emplace_back(128 * 1024 + i * step, kLong);
    std::string index = "cat\t" + Base64Number(100 * 1024) + "\tJ\n";
    for (const auto& p : places)
      index += "house\t" + Base64Number(uint64_t(p.first)) + "\t" + Base64Number(uint64_t(p.second)) + "\n";
    WriteFile(folder + "/eng-deu.index", index);
    QFile data(QString::fromStdString(folder + "/eng-deu.dict"));
    QVERIFY(data.open(QIODevice::WriteOnly));
    QVERIFY(data.resize(kData));
    for (int i = 0; i < kEntries; ++i) {
      QByteArray start = "house " + QByteArray::number(i) + ":";
      while (start.size() < (i ? 2048 : 80 * 1024)) start += " Haus {n}";
      QVERIFY(data.seek(places[size_t(i)].first));
      QCOMPARE(data.write(start), qint64(start.size()));
    }
    QVERIFY(data.seek(100 * 1024));
    QCOMPARE(data.write("cat Katze"), qint64(9));
    data.close();
    CAppDirs appDirs(dir.path());
    QCOMPARE(m_pIntf->InitDll(&appDirs, nullptr), 0);
    Dict()->iEnablePopDict();
    Dict()->HoverReset();
    Dict()->HoverLookup("the cat", 5, "en");  // opens the dictionary
    QVERIFY(PopupShown());
    QCOMPARE(PopupText(), QString("eng-deu\ncat Katze"));
    const long long before = NmTestVictims::BytesReadSoFar();
    QVERIFY(before >= 0);
    Dict()->HoverLookup("the house is", 5, "en");
    const long long read = NmTestVictims::BytesReadSoFar() - before;
    QVERIFY(PopupShown());
    const QString shown = PopupText();
    Dict()->iDisablePopDict();
    // and the one read of the counter itself
    QVERIFY2(read <= NmDict::kMaxShownTextBytes + 512, qPrintable(QString::number(read)));
    QVERIFY2(shown.toUtf8().size() <= NmDict::kMaxShownTextBytes, qPrintable(QString::number(shown.toUtf8().size())));
    const QStringList parts = shown.split("\n\n");
    QVERIFY(parts.size() >= 2);
    QVERIFY2(parts[0].startsWith("eng-deu\nhouse 0: Haus {n}"), qPrintable(parts[0].left(40)));
    QVERIFY(parts[0].endsWith(QChar(0x2026)));
    QCOMPARE(parts.last(), QString("%1 more articles were left out.").arg(kEntries - (parts.size() - 1)));
  }

  // A hover over a headword of 30,000 one-byte articles spread over the chunks of dictzip data
  // reads each chunk at most once, in all less than the data file, in a bounded number of reads;
  // it shows the first articles in index order and counts the rest from the index.
  void hoverOverOneWordOfManyArticlesDoesBoundedReads() {
    const size_t kEntries = 30000;
    const unsigned kChunk = 16 * 1024;
    const size_t kChunks = 30;
    SDictdFiles files = OneWordManyArticles("house", kEntries, kChunks * kChunk, 9);
    files.index.insert(0, "cat\tA\tB\n");
    QTemporaryDir dir;
    WriteDictd((dir.path() + "/dict").toStdString(), "eng-deu", files, true, kChunk);
    const qint64 dataFile = QFileInfo(dir.path() + "/dict/eng-deu.dict.dz").size();
    QVERIFY(dataFile > 0);
    CAppDirs appDirs(dir.path());
    QCOMPARE(m_pIntf->InitDll(&appDirs, nullptr), 0);
    Dict()->iEnablePopDict();
    Dict()->HoverReset();
    Dict()->HoverLookup("the cat", 5, "en");  // opens the dictionary, shows the pop-up
    QVERIFY(PopupShown());
    QCOMPARE(PopupText(), QString::fromStdString("eng-deu\n" + files.data.substr(0, 1)));
    const SReadsSoFar before = ReadsSoFar();
    QVERIFY(before.calls >= 0);
    Dict()->HoverLookup("the house is", 5, "en");
    const SReadsSoFar after = ReadsSoFar();
    QVERIFY(PopupShown());
    const QString shown = PopupText();
    Dict()->iDisablePopDict();
    // and the reads of the counter itself
    QVERIFY2(after.bytes - before.bytes <= dataFile + 1024, qPrintable(QString::number(after.bytes - before.bytes)));
    QVERIFY2(after.calls - before.calls <= qint64(kChunks) + 4, qPrintable(QString::number(after.calls - before.calls)));
    const QStringList parts = shown.split("\n\n");
    const int read = parts.size() - 1;
    QCOMPARE(read, int(NmDict::kMaxReadArticles));
    for (int i = 0; i < read; ++i)
      QCOMPARE(parts[i], QString::fromStdString("eng-deu\n" + files.data.substr(size_t(files.places[size_t(i)].first), 1)));
    QCOMPARE(parts.last(), QString("%1 more articles were left out.").arg(int(kEntries) - read));
  }

  // A headword whose first entries all lie in a chunk that does not inflate: the bound of
  // articles read is spent on them, and the pop-up and the page say how many were left out.
  void articlesOnlyCountedAreSaid() {
    const size_t kBad = NmDict::kMaxReadArticles, kGood = 44;
    std::string index;
    for (size_t i = 0; i < kBad + kGood; ++i) index += "house\t" + Base64Number(i < kBad ? 0 : 64 + i - kBad) + "\tB\n";
    std::string dz = DictZip(std::string(128, 'x'), 64);
    const size_t firstChunk = 12 + 14;  // past the header and its random-access field of two chunks
    const size_t packed = size_t(uint8_t(dz[22])) | size_t(uint8_t(dz[23])) << 8;
    dz.replace(firstChunk, packed, packed, char(0xff));
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("dict"));
    WriteFile((dir.path() + "/dict/eng-deu.index").toStdString(), index);
    WriteFile((dir.path() + "/dict/eng-deu.dict.dz").toStdString(), dz);
    CAppDirs appDirs(dir.path());
    QCOMPARE(m_pIntf->InitDll(&appDirs, nullptr), 0);
    Dict()->iEnablePopDict();
    Dict()->HoverReset();
    Dict()->HoverLookup("the house", 5, "en");
    QVERIFY(PopupShown());
    const QString said = QString("%1 more articles were left out.").arg(kGood);
    QCOMPARE(PopupText(), said);
    Dict()->iDisablePopDict();
    QWidget host;
    IWDictMain* page = m_pIntf->NewWDictMain(&host);
    auto* word = page->findChild<QLineEdit*>("editWord");
    word->setText("house");
    QTest::keyClick(word, Qt::Key_Return);
    QCOMPARE(page->findChild<QTextBrowser*>("articleText")->toPlainText(), said);
  }

  void popupLaysOutWhatItShows_data() {
    QTest::addColumn<double>("at");  // the pointer's height, as a part of the screen's
    QTest::addColumn<int>("count");  // articles of "house", each of lines of about 60 characters; -1: one of one line
    QTest::newRow("hundreds of long articles at a word near the top") << 0.1 << 300;
    QTest::newRow("hundreds of long articles at a word in the lower third") << 0.8 << 300;
    QTest::newRow("one long article at a word in the middle") << 0.5 << 1;
    QTest::newRow("one long article in one line") << 0.5 << -1;
  }
  // A hover over a headword of hundreds of long articles shows the whole bounded text in a pop-up
  // within the screen's available area, and lays out of it no more than the lines it shows: the
  // start in view, the end reached by scrolling, the lines between never laid out.
  void popupLaysOutWhatItShows() {
    QFETCH(double, at);
    QFETCH(int, count);
    std::vector<SFixtureEntry> entries;
    for (int i = 1; i <= std::abs(count); ++i) {
      std::string a = "house " + std::to_string(i) + (count < 0 ? ":" : "\n");
      for (int line = 1; int(a.size()) < (count < 2 ? 200 : 2) * 1024; ++line)
        a += "   " + std::to_string(line) + ". Haus {n}; Geb\xc3\xa4ude {n}; Heim {n}; Wohnung {f}" + (count < 0 ? ";" : "\n");
      entries.push_back({"house", a});
    }
    const SProgramFolder dict(MakeDictd(entries), false);
    QCOMPARE(m_pIntf->InitDll(dict.appDirs.get(), nullptr), 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect area = screen->availableGeometry();
    const QPoint pointer(area.left() + area.width() / 3, area.top() + int(area.height() * at));
    QCursor::setPos(pointer);
    Dict()->iEnablePopDict();
    Dict()->HoverReset();
    Dict()->HoverLookup("the house is", 5, "en");
    QVERIFY(PopupShown());
    QAbstractScrollArea* text = PopupTextView();
    QVERIFY(text);
    Popup()->grab();  // drawn
    const QRect shown = Popup()->frameGeometry();
    QVERIFY2(area.contains(shown), qPrintable(QString("%1,%2 %3x%4").arg(shown.x()).arg(shown.y())
                                                  .arg(shown.width()).arg(shown.height())));
    const QString whole = PopupText();
    QVERIFY(whole.startsWith("eng-deu\nhouse 1"));
    QVERIFY(whole.toUtf8().size() > 60 * 1024);
    QVERIFY(whole.toUtf8().size() <= NmDict::kMaxShownTextBytes);
    // of it laid out: what the screen's height takes, and a little more
    QVERIFY(text->property("laidOutChars").isValid());
    const int laidOut = text->property("laidOutChars").toInt();
    QVERIFY2(laidOut < whole.size() / 4, qPrintable(QString("%1 of %2 characters laid out").arg(laidOut).arg(whole.size())));
    QVERIFY(text->verticalScrollBar()->isVisible());
    // the rest when idle, the end reached by scrolling
    LayOutWhole(text);
    QVERIFY(text->property("laidOutWhole").toBool());
    text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
    QCOMPARE(text->verticalScrollBar()->value() + text->viewport()->height(), text->property("laidOutHeight").toInt());
    text->viewport()->grab();
    // laid out in parts, its lines are those of each paragraph laid out whole at the view's width
    qreal height = 0;
    for (const QString& paragraph : whole.split('\n')) {
      QTextLayout layout(paragraph, text->font());
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      layout.setTextOption(option);
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(text->viewport()->width());
        height += line.height();
      }
      layout.endLayout();
    }
    QCOMPARE(text->property("laidOutHeight").toInt(), int(std::ceil(height)));
    Dict()->iDisablePopDict();
  }

  void popupStaysOnTheScreen_data() {
    QTest::addColumn<double>("at");       // the pointer's height, as a part of the screen's
    QTest::addColumn<int>("lines");       // of the article
    QTest::addColumn<bool>("scrolls");    // cut to its room, with a scroll bar
    QTest::newRow("long article at a word in the lower third") << 0.8 << 120 << true;
    QTest::newRow("long article at a word near the top") << 0.1 << 120 << true;
    QTest::newRow("article that fits above a word in the lower third") << 0.8 << 12 << false;
    QTest::newRow("short article in the lower third") << 0.8 << 2 << false;
  }
  // The pop-up at a word lies in the screen's available area and leaves the word's rows free:
  // above the word where it does not fit below, else cut to the room there with a scroll bar
  // that reaches the end of the article.
  void popupStaysOnTheScreen() {
    QFETCH(double, at);
    QFETCH(int, lines);
    QFETCH(bool, scrolls);
    std::string article = "House\n";
    for (int i = 1; i <= lines; ++i) article += "line " + std::to_string(i) + " of the article\n";
    article += "the end";
    const SProgramFolder dict(MakeDictd({{"house", article}}), false);
    QCOMPARE(m_pIntf->InitDll(dict.appDirs.get(), nullptr), 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect area = screen->availableGeometry();
    const QPoint pointer(area.left() + area.width() / 3, area.top() + int(area.height() * at));
    QCursor::setPos(pointer);
    QCOMPARE(QCursor::pos(), pointer);
    Dict()->iEnablePopDict();
    Dict()->HoverReset();
    Dict()->HoverLookup("the house is", 5, "en");
    QVERIFY(PopupShown());
    QApplication::processEvents();
    const QRect shown = Popup()->frameGeometry();
    const QString where = QString("%1,%2 %3x%4 in %5x%6, pointer at %7")
                              .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                              .arg(area.width()).arg(area.height()).arg(pointer.y());
    QVERIFY2(area.contains(shown), qPrintable(where));
    QVERIFY2(shown.bottom() < pointer.y() || shown.top() > pointer.y(), qPrintable(where));
    QAbstractScrollArea* text = PopupTextView();
    QVERIFY(text);
    QVERIFY2(text->verticalScrollBar()->isVisible() == scrolls, qPrintable(where));
    LayOutWhole(text);
    QVERIFY(text->property("laidOutWhole").toBool());
    if (scrolls) {
      // The end of the article is reached by scrolling.
      text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
      QApplication::processEvents();
    } else {
      // Whole: no line of it is cut.
      QCOMPARE(text->verticalScrollBar()->maximum(), 0);
    }
    QVERIFY2(text->verticalScrollBar()->value() + text->viewport()->height() >= text->property("laidOutHeight").toInt(),
             qPrintable(where));
    Dict()->iDisablePopDict();
  }

  // A dictionary that is there but cannot be read says so, in the pop-up and on the page.
  void damagedDictionarySaysSo() {
    QTemporaryDir dir;
    const std::string folder = (dir.path() + "/dict").toStdString();
    WriteDictd(folder, "eng-deu", MakeDictd(SmallEngDeu()), true);
    WriteFile(folder + "/eng-deu.dict.dz", "this is no dictzip data\n");
    CAppDirs appDirs(dir.path());
    QCOMPARE(m_pIntf->InitDll(&appDirs, nullptr), 0);
    const QString damaged("The dictionary for \"en\" is damaged and cannot be read.");
    Dict()->iEnablePopDict();
    Dict()->HoverReset();
    Dict()->HoverLookup("the house is", 5, "en");
    QVERIFY(PopupShown());
    QCOMPARE(PopupText(), damaged);
    Dict()->iDisablePopDict();
    QWidget host;
    IWDictMain* page = m_pIntf->NewWDictMain(&host);
    auto* word = page->findChild<QLineEdit*>("editWord");
    auto* text = page->findChild<QTextBrowser*>("articleText");
    word->setText("house");
    QTest::keyClick(word, Qt::Key_Return);
    QCOMPARE(text->toPlainText(), damaged);
    // no dictionary at all for another language is still told apart
    auto* lang = page->findChild<QComboBox*>("comboLang");
    lang->setCurrentIndex(lang->findData("fr"));
    QCOMPARE(text->toPlainText(), QString("No dictionary installed for \"fr\"."));
    QCOMPARE(m_pIntf->InitDll(m_pPlain->appDirs.get(), nullptr), 0);
  }

  void articleViewAlone() {
    QWidget host;
    IArticleView* view = m_pIntf->NewArticleView(&host);
    QVERIFY(view);
    QCOMPARE(view->parent(), &host);
    QVERIFY(view->inherits("NiDll::NiDict::IArticleView"));
  }

 private:
  static void SaveShot(QWidget* w, const char* name) {
    const QByteArray dir = qgetenv("TELLIMOR_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromUtf8(dir));
    w->show();
    QApplication::processEvents();
    QVERIFY(w->grab().save(QString::fromUtf8(dir) + "/" + name));
  }
};

QTEST_MAIN(DictLibTest)
#include "DictLibTest.moc"
