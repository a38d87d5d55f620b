// Language and proficiency pickers, offscreen.
#include <QAbstractItemView>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <string>
#include <vector>

#include "base/TPickLang.h"

using NmAppBase::NmLang::TDrawLang;
using NmAppBase::NmLang::TLangItem;
using NmAppBase::NmLang::TLangProfcy;
using NmAppBase::NmLang::TPickLang;
using NmAppBase::NmLang::TPickLangDilg;

namespace {

// A cell is 28 high and its item 24: one line of text fits, two do not.
const qreal kCellHeightForText = 24;

// The type is checked before the cast because a scene can hold other kinds of items. Returns null
// when the list now shown lacks the code.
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

// Opens the popup as a user does, with a mouse press on the box, and lets pending events run so
// that showing and layout have taken effect before the caller measures or clicks. Returns null if
// the press produced no popup.
TPickLangDilg* OpenPopup(TPickLang* picker) {
  QTest::mousePress(picker->Combo(), Qt::LeftButton);
  TPickLangDilg* popup = picker->Popup();
  if (popup) QCoreApplication::processEvents();
  return popup;
}

// A failed QVERIFY leaves only this helper: the test is marked as failed but its remaining lines
// still run.
void ClickItem(TDrawLang* view, const std::string& code) {
  TLangItem* item = FindItem(view, code);
  QVERIFY(item);
  // Scrolling comes before the mapping below, since it changes where the item lies in the
  // viewport. The offset (20, 10) falls inside the item, which is 24 high.
  view->ensureVisible(item);
  const QPoint p = view->mapFromScene(item->scenePos() + QPointF(20, 10));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// Width of the combo box's text field, as its style draws it.
int EditFieldWidth(QComboBox* combo) {
  // The option is filled by hand because QComboBox keeps its own initStyleOption protected. The
  // result leaves out the frame and the arrow, which the width of the whole box would include.
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.currentText = combo->currentText();
  return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
}

// Lines the item's text is laid out in.
int LineCount(TLangItem* item) {
  int lines = 0;
  // A single block can wrap into several lines, so the lines of each block's layout are added up;
  // counting blocks would miss a wrapped name.
  for (QTextBlock b = item->document()->begin(); b.isValid(); b = b.next()) lines += b.layout()->lineCount();
  return lines;
}

}  // namespace

// The tests share one numbering of lists: level 0 is all languages (194 items), level 1 the common
// ones (59) and level 2 the most common (24). The popup's range buttons use the same index. Adding
// or moving a language in the table means updating these counts. Most pickers here are children of
// a window on the stack, which deletes them at the end of the test.
class WidgetLangTest : public QObject {
  Q_OBJECT

 private slots:
  void notSetShowsRedAndCommonList();
  void knownCodeShowsNameAndMostCommonList();
  void pickingEmitsOnlyOnChange();
  void rangeButtonsSwitchLists();
  void popupNearTheScreenEdges();
  void wholeNamesInThePopup_data();
  void wholeNamesInThePopup();
  void wholeNameInTheBox();
  void proficiencyPicker();
};

void WidgetLangTest::notSetShowsRedAndCommonList() {
  // Null, an unknown code, wrong case and the explicit "--" must all end as "--"; "EN" shows that
  // the lookup is case-sensitive. The cast gives all entries one type, without which the braced
  // list would not compile.
  for (const char* code : {static_cast<const char*>(nullptr), "xx", "EN", "--"}) {
    TPickLang picker(nullptr, code);
    QCOMPARE(QString(picker.GetLangID()), QString("--"));
    QCOMPARE(picker.property("langId").toString(), QString("--"));
    // The box holds just the current choice; the languages to pick from are in the popup.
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
  // A known code selects its own list: "en" is among the most common, so the popup opens at level
  // 2 instead of the level 1 used when nothing is set.
  QCOMPARE(picker->GetLevel(), 2);

  TPickLangDilg* popup = OpenPopup(picker);
  QVERIFY(popup);
  QCOMPARE(ItemCount(popup->DrawLang()), 24);
  TLangItem* en = FindItem(popup->DrawLang(), "en");
  QVERIFY(en);
  QVERIFY(en->IsCurrent());
  // 75 is bold on the weight scale of Qt 5. The current language is bold and black, the others are
  // blue.
  QCOMPARE(en->font().weight(), 75);
  QCOMPARE(en->defaultTextColor(), QColor(Qt::black));
  TLangItem* fr = FindItem(popup->DrawLang(), "fr");
  QVERIFY(fr);
  QCOMPARE(fr->defaultTextColor(), QColor(0, 0, 204));
  // The list holds "Romanian, Moldavian": its cells are wider than the narrowest.
  QVERIFY(TDrawLang::CellWidth(2) > 90);
  QCOMPARE(fr->boundingRect(), QRectF(0, 0, TDrawLang::CellWidth(2), 24));
}

void WidgetLangTest::pickingEmitsOnlyOnChange() {
  QWidget window;
  TPickLang* picker = new TPickLang(&window, nullptr);
  window.show();
  std::vector<std::string> emitted;
  // Each id is copied into a string during the signal, so the checks do not depend on how long the
  // pointer stays valid.
  connect(picker, &TPickLang::sigLangIDChanged, [&](const char* id) { emitted.push_back(id); });

  TPickLangDilg* popup = OpenPopup(picker);
  QVERIFY(popup);
  ClickItem(popup->DrawLang(), "en");
  QCOMPARE(emitted.size(), size_t(1));
  QCOMPARE(QString::fromStdString(emitted[0]), QString("en"));
  QCOMPARE(QString(picker->GetLangID()), QString("en"));
  QVERIFY(!popup->isVisible());
  QCOMPARE(picker->Combo()->itemText(0), QString("English"));

  // Picking the language that is already set must not emit again, so the count stays at 1. The
  // popup also has to open at level 2 now, following the language picked before.
  popup = OpenPopup(picker);
  QCOMPARE(popup->DrawLang()->Level(), 2);
  ClickItem(popup->DrawLang(), "en");
  QCOMPARE(emitted.size(), size_t(1));

  // "Others" from the list of all languages.
  popup = OpenPopup(picker);
  // With "en" set the popup opens at level 2, so the full list has to be chosen before "-z" is
  // looked up.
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
  // The clicks go from 0 to 2, 1 and back to 0, so each one has to replace the list; a leftover
  // item from the previous list would change the count.
  QTest::mouseClick(popup->RangeButton(2), Qt::LeftButton);
  QCOMPARE(ItemCount(popup->DrawLang()), 24);
  QTest::mouseClick(popup->RangeButton(1), Qt::LeftButton);
  QCOMPARE(ItemCount(popup->DrawLang()), 59);
  QTest::mouseClick(popup->RangeButton(0), Qt::LeftButton);
  QCOMPARE(ItemCount(popup->DrawLang()), 194);
  TLangItem* others = FindItem(popup->DrawLang(), "-z");
  QVERIFY(others);
  // "Others" comes first and is bold although "kl" is the current language, so bold alone does not
  // mark the current item.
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
    // The full list is the longest, which makes sure that the grid cannot fit into the 200 pixels
    // below the window's top.
    QTest::mouseClick(popup->RangeButton(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    const QPoint top = popup->mapToGlobal(QPoint(0, 0));
    const int extraH = popup->height() - popup->DrawLang()->height();
    // extraH is the part of the popup outside the grid, and 40 pixels stay free at the bottom. For
    // example, with a screen 600 high, the popup's top at 440 and 30 extra, the popup may be at
    // most 600 - 440 - 40 + 30 + 1 = 151 high.
    QVERIFY(popup->height() <= screen.height() - top.y() - 40 + extraH + 1);
    const int cols = static_cast<int>(popup->DrawLang()->sceneRect().width()) / TDrawLang::CellWidth(0);
    QVERIFY(cols >= 1);
    // A scroll range above 0 means that the rows which do not fit can still be reached.
    QVERIFY(popup->DrawLang()->verticalScrollBar()->maximum() > 0);
  }

  // At the right edge: still one column.
  {
    QWidget window;
    // Only 40 pixels remain to the right, less than one cell of this list, so dividing the room by
    // the cell width would give 0 columns. The grid must still be one cell wide and hold all 24
    // items.
    window.setGeometry(screen.width() - 40, 10, 30, 30);
    TPickLang* picker = new TPickLang(&window, "en");
    window.show();
    TPickLangDilg* popup = OpenPopup(picker);
    QVERIFY(popup->DrawLang()->sceneRect().width() >= TDrawLang::CellWidth(2));
    QCOMPARE(ItemCount(popup->DrawLang()), 24);
  }
}

void WidgetLangTest::wholeNamesInThePopup_data() {
  QTest::addColumn<int>("level");
  QTest::addColumn<QString>("code");  // a long name of the list, current (bold)
  QTest::addColumn<QString>("name");
  QTest::newRow("most common") << 2 << "ro" << "Romanian, Moldavian";
  QTest::newRow("common") << 1 << "ca" << "Catalan, Valencian";
  QTest::newRow("common, Latvian") << 1 << "lv" << "Latvian, Lettish";
  QTest::newRow("all") << 0 << "li" << "Limburgan, Limburger, Limburgish";
}

// Every name of the list fits its cell on one line, and the grid fits the popup's view.
void WidgetLangTest::wholeNamesInThePopup() {
  QFETCH(int, level);
  QFETCH(QString, code);
  QFETCH(QString, name);
  QWidget window;
  window.setGeometry(10, 10, 200, 40);
  // The temporary byte array is gone after this statement, so the picker must not rely on the
  // passed pointer later.
  TPickLang* picker = new TPickLang(&window, code.toLatin1().constData());
  window.show();
  QCOMPARE(picker->GetLevel(), level);
  TPickLangDilg* popup = OpenPopup(picker);
  QVERIFY(popup);
  TDrawLang* view = popup->DrawLang();
  QCOMPARE(view->Level(), level);
  QCOMPARE(ItemCount(view), NmAppBase::NmLang::CLangCodeTable::Count(level));
  TLangItem* current = FindItem(view, code.toStdString());
  QVERIFY(current && current->IsCurrent());
  QCOMPARE(current->toPlainText(), name);
  // Collects the widest name in bold, which sets the upper bound for the cell width below: twice a
  // margin of 4 plus 4 to spare, but never under 90. A widest name of 120 allows cells up to 132;
  // one of 60 allows 90.
  int widest = 0;
  for (QGraphicsItem* g : view->scene()->items()) {
    if (g->type() != TLangItem::Type) continue;
    TLangItem* item = static_cast<TLangItem*>(g);
    const QString text = item->toPlainText();
    const qreal margin = item->document()->documentMargin();
    const qreal advance = QFontMetricsF(item->font()).horizontalAdvance(text);
    QFont bold = item->font();
    // Any language can become the current one, so each name is measured in bold even where it is
    // drawn in normal weight now.
    bold.setWeight(75);
    widest = std::max(widest, static_cast<int>(std::ceil(QFontMetricsF(bold).horizontalAdvance(text))));
    // The text needs the document's margin on both sides; without that room it would wrap to a
    // second line.
    QVERIFY2(advance + 2 * margin <= item->boundingRect().width(), qPrintable(text));
    QVERIFY2(LineCount(item) == 1, qPrintable(text));
    QVERIFY2(item->document()->size().height() <= kCellHeightForText, qPrintable(text));
    // Cells do not overlap: the next column starts after the whole cell.
    QVERIFY(std::fmod(item->pos().x(), item->boundingRect().width()) == 0);
  }
  // The cells are as wide as the widest name needs in bold, not wider.
  QVERIFY(TDrawLang::CellWidth(level) <= std::max(90, widest + 2 * 4 + 4));
  // Room enough on the screen: the whole grid is in view, no name is cut at the right.
  QVERIFY2(view->viewport()->width() >= view->sceneRect().width(),
           qPrintable(QString("%1 < %2").arg(view->viewport()->width()).arg(view->sceneRect().width())));
  QVERIFY(popup->width() >= TDrawLang::CellWidth(level));
}

// The one-line box shows the whole name of a long language picked after the window is shown.
void WidgetLangTest::wholeNameInTheBox() {
  QWidget window;
  QHBoxLayout* layout = new QHBoxLayout(&window);
  TPickLang* picker = new TPickLang(&window, "en");
  layout->addWidget(picker);
  // The stretch takes the spare width, so the picker gets what it asks for. Without it the box
  // could fill the 600 pixels and show any name, even if it never asked for more room.
  layout->addStretch(1);
  window.resize(600, 40);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  for (const char* code : {"ca", "lv", "ro", "li"}) {
    // Calls the slot directly with a code, as a pick in the popup would, so no popup has to be
    // opened.
    picker->mPickLangDilg_sigLangIDClicked(code);
    QCoreApplication::processEvents();
    // Applies the changed size at once, so that the field is measured at its new width and not at
    // that of the previous name.
    layout->activate();
    QComboBox* combo = picker->Combo();
    const int text = combo->fontMetrics().horizontalAdvance(combo->currentText());
    QVERIFY2(EditFieldWidth(combo) >= text,
             qPrintable(QString("%1: %2 < %3").arg(combo->currentText()).arg(EditFieldWidth(combo)).arg(text)));
  }
}

void WidgetLangTest::proficiencyPicker() {
  TLangProfcy unknown(nullptr, "Novice");
  // An id that is not in the list falls back to "Beginner", both in the box and in the id
  // returned.
  QCOMPARE(unknown.Combo()->currentText(), QString("Beginner"));
  QCOMPARE(QString(unknown.GetProfcyID()), QString("Beginner"));
  QCOMPARE(unknown.Combo()->count(), 5);

  TLangProfcy picker(nullptr, "Advanced");
  QCOMPARE(QString(picker.GetProfcyID()), QString("Advanced"));
  QCOMPARE(picker.Combo()->currentText(), QString("Advanced"));
  std::vector<std::string> emitted;
  connect(&picker, &TLangProfcy::sigLangProfcyChanged, [&](const char* id) { emitted.push_back(id); });
  // A change made by code must be reported like one made by the user. The signal carries the short
  // id, such as "InterLow", and not the text shown in the box.
  picker.Combo()->setCurrentIndex(1);
  QCOMPARE(emitted.size(), size_t(1));
  QCOMPARE(QString::fromStdString(emitted[0]), QString("InterLow"));
  QCOMPARE(picker.Combo()->itemText(2), QString("Intermediate High"));
  // Its open list shows the longest level whole, also when the box is held narrow.
  picker.setFixedWidth(60);
  // The list's minimum width includes a scroll bar, so that one appearing beside the entries does
  // not cover the end of the longest text.
  QVERIFY(picker.Combo()->view()->minimumWidth() >=
          picker.Combo()->fontMetrics().horizontalAdvance("Intermediate High") +
              picker.Combo()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

QTEST_MAIN(WidgetLangTest)
#include "WidgetLangTest.moc"
