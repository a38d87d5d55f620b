// Language and proficiency pickers, offscreen.
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>
#include <string>
#include <vector>

#include "base/TPickLang.h"

using NmAppBase::NmLang::TDrawLang;
using NmAppBase::NmLang::TLangItem;
using NmAppBase::NmLang::TLangProfcy;
using NmAppBase::NmLang::TPickLang;
using NmAppBase::NmLang::TPickLangDilg;

namespace {

TLangItem* FindItem(TDrawLang* view, const std::string& code) {
  for (QGraphicsItem* item : view->scene()->items())
    if (item->type() == TLangItem::Type && static_cast<TLangItem*>(item)->Code() == code)
      return static_cast<TLangItem*>(item);
  return nullptr;
}

int ItemCount(TDrawLang* view) {
  int n = 0;
  for (QGraphicsItem* item : view->scene()->items())
    if (item->type() == TLangItem::Type) ++n;
  return n;
}

TPickLangDilg* OpenPopup(TPickLang* picker) {
  QTest::mousePress(picker->Combo(), Qt::LeftButton);
  TPickLangDilg* popup = picker->Popup();
  if (popup) QCoreApplication::processEvents();
  return popup;
}

void ClickItem(TDrawLang* view, const std::string& code) {
  TLangItem* item = FindItem(view, code);
  QVERIFY(item);
  view->ensureVisible(item);
  const QPoint p = view->mapFromScene(item->scenePos() + QPointF(20, 10));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

}  // namespace

class WidgetLangTest : public QObject {
  Q_OBJECT

 private slots:
  void notSetShowsRedAndCommonList();
  void knownCodeShowsNameAndMostCommonList();
  void pickingEmitsOnlyOnChange();
  void rangeButtonsSwitchLists();
  void popupNearTheScreenEdges();
  void proficiencyPicker();
};

void WidgetLangTest::notSetShowsRedAndCommonList() {
  for (const char* code : {static_cast<const char*>(nullptr), "xx", "EN", "--"}) {
    TPickLang picker(nullptr, code);
    QCOMPARE(QString(picker.GetLangID()), QString("--"));
    QCOMPARE(picker.property("langId").toString(), QString("--"));
    QCOMPARE(picker.Combo()->count(), 1);
    QCOMPARE(picker.Combo()->itemText(0), QString("Not set"));
    QVERIFY(picker.Combo()->styleSheet().contains("red"));
    QCOMPARE(picker.GetLevel(), 1);
  }

  QWidget window;
  TPickLang* picker = new TPickLang(&window, nullptr);
  window.show();
  TPickLangDilg* popup = OpenPopup(picker);
  QVERIFY(popup);
  QVERIFY(popup->isVisible());
  QCOMPARE(popup->DrawLang()->Level(), 1);
  QCOMPARE(ItemCount(popup->DrawLang()), 59);
}

void WidgetLangTest::knownCodeShowsNameAndMostCommonList() {
  QWidget window;
  TPickLang* picker = new TPickLang(&window, "en");
  window.show();
  QCOMPARE(picker->Combo()->itemText(0), QString("English"));
  QVERIFY(picker->Combo()->styleSheet().contains("black"));
  QCOMPARE(picker->GetLevel(), 2);

  TPickLangDilg* popup = OpenPopup(picker);
  QVERIFY(popup);
  QCOMPARE(ItemCount(popup->DrawLang()), 24);
  TLangItem* en = FindItem(popup->DrawLang(), "en");
  QVERIFY(en);
  QVERIFY(en->IsCurrent());
  QCOMPARE(en->font().weight(), 75);
  QCOMPARE(en->defaultTextColor(), QColor(Qt::black));
  TLangItem* fr = FindItem(popup->DrawLang(), "fr");
  QVERIFY(fr);
  QCOMPARE(fr->defaultTextColor(), QColor(0, 0, 204));
  QCOMPARE(fr->boundingRect(), QRectF(0, 0, 90, 24));
}

void WidgetLangTest::pickingEmitsOnlyOnChange() {
  QWidget window;
  TPickLang* picker = new TPickLang(&window, nullptr);
  window.show();
  std::vector<std::string> emitted;
  connect(picker, &TPickLang::sigLangIDChanged, [&](const char* id) { emitted.push_back(id); });

  TPickLangDilg* popup = OpenPopup(picker);
  QVERIFY(popup);
  ClickItem(popup->DrawLang(), "en");
  QCOMPARE(emitted.size(), size_t(1));
  QCOMPARE(QString::fromStdString(emitted[0]), QString("en"));
  QCOMPARE(QString(picker->GetLangID()), QString("en"));
  QVERIFY(!popup->isVisible());
  QCOMPARE(picker->Combo()->itemText(0), QString("English"));

  popup = OpenPopup(picker);
  QCOMPARE(popup->DrawLang()->Level(), 2);
  ClickItem(popup->DrawLang(), "en");
  QCOMPARE(emitted.size(), size_t(1));

  // "Others" from the list of all languages.
  popup = OpenPopup(picker);
  QTest::mouseClick(popup->RangeButton(0), Qt::LeftButton);
  ClickItem(popup->DrawLang(), "-z");
  QCOMPARE(emitted.size(), size_t(2));
  QCOMPARE(QString(picker->GetLangID()), QString("-z"));
  QCOMPARE(picker->Combo()->itemText(0), QString("Others"));
}

void WidgetLangTest::rangeButtonsSwitchLists() {
  QWidget window;
  TPickLang* picker = new TPickLang(&window, "kl");
  window.show();
  QCOMPARE(picker->Combo()->itemText(0), QString("Kalaallisut"));
  QCOMPARE(picker->GetLevel(), 0);
  TPickLangDilg* popup = OpenPopup(picker);
  QCOMPARE(ItemCount(popup->DrawLang()), 194);
  QTest::mouseClick(popup->RangeButton(2), Qt::LeftButton);
  QCOMPARE(ItemCount(popup->DrawLang()), 24);
  QTest::mouseClick(popup->RangeButton(1), Qt::LeftButton);
  QCOMPARE(ItemCount(popup->DrawLang()), 59);
  QTest::mouseClick(popup->RangeButton(0), Qt::LeftButton);
  QCOMPARE(ItemCount(popup->DrawLang()), 194);
  TLangItem* others = FindItem(popup->DrawLang(), "-z");
  QVERIFY(others);
  QCOMPARE(others->pos(), QPointF(0, 0));
  QCOMPARE(others->font().weight(), 75);
  QCOMPARE(popup->RangeButton(2)->text(), QString("Small"));
  QVERIFY(popup->RangeButton(2)->minimumHeight() >= 22);
}

void WidgetLangTest::popupNearTheScreenEdges() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();

  // Low on the screen: the grid does not fit, the popup takes the remaining height.
  {
    QWidget window;
    window.setGeometry(10, screen.height() - 200, 200, 40);
    TPickLang* picker = new TPickLang(&window, "--");
    window.show();
    TPickLangDilg* popup = OpenPopup(picker);
    QTest::mouseClick(popup->RangeButton(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    const QPoint top = popup->mapToGlobal(QPoint(0, 0));
    const int extraH = popup->height() - popup->DrawLang()->height();
    QVERIFY(popup->height() <= screen.height() - top.y() - 40 + extraH + 1);
    const int cols = static_cast<int>(popup->DrawLang()->sceneRect().width()) / 90;
    QVERIFY(cols >= 1);
    QVERIFY(popup->DrawLang()->verticalScrollBar()->maximum() > 0);
  }

  // At the right edge: still one column.
  {
    QWidget window;
    window.setGeometry(screen.width() - 40, 10, 30, 30);
    TPickLang* picker = new TPickLang(&window, "en");
    window.show();
    TPickLangDilg* popup = OpenPopup(picker);
    QVERIFY(popup->DrawLang()->sceneRect().width() >= 90);
    QCOMPARE(ItemCount(popup->DrawLang()), 24);
  }
}

void WidgetLangTest::proficiencyPicker() {
  TLangProfcy unknown(nullptr, "Novice");
  QCOMPARE(unknown.Combo()->currentText(), QString("Beginner"));
  QCOMPARE(QString(unknown.GetProfcyID()), QString("Beginner"));
  QCOMPARE(unknown.Combo()->count(), 5);

  TLangProfcy picker(nullptr, "Advanced");
  QCOMPARE(QString(picker.GetProfcyID()), QString("Advanced"));
  QCOMPARE(picker.Combo()->currentText(), QString("Advanced"));
  std::vector<std::string> emitted;
  connect(&picker, &TLangProfcy::sigLangProfcyChanged, [&](const char* id) { emitted.push_back(id); });
  picker.Combo()->setCurrentIndex(1);
  QCOMPARE(emitted.size(), size_t(1));
  QCOMPARE(QString::fromStdString(emitted[0]), QString("InterLow"));
  QCOMPARE(picker.Combo()->itemText(2), QString("Intermediate High"));
}

QTEST_MAIN(WidgetLangTest)
#include "WidgetLangTest.moc"
