// The scripts of every language whose texts the program reads are drawn with real glyphs by the
// program's font and its fallbacks: none is left to the missing-glyph box.
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

class ScriptFontsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyScriptHasGlyphs_data();
  void everyScriptHasGlyphs();
};

void ScriptFontsTest::everyScriptHasGlyphs_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("Japanese") << QString::fromUtf8("日本語の字幕をカタカナで読む");
  QTest::newRow("Chinese Simplified") << QString::fromUtf8("这是简体中文的字幕");
  QTest::newRow("Chinese Traditional") << QString::fromUtf8("這是繁體中文的字幕");
  QTest::newRow("Korean") << QString::fromUtf8("한국어 자막을 읽습니다");
  QTest::newRow("Thai") << QString::fromUtf8("ภาษาไทยคำบรรยาย");
  QTest::newRow("Hindi") << QString::fromUtf8("हिन्दी उपशीर्षक पढ़ें");
  QTest::newRow("Arabic") << QString::fromUtf8("الترجمة العربية");
  QTest::newRow("Hebrew") << QString::fromUtf8("כתוביות בעברית");
  QTest::newRow("Greek") << QString::fromUtf8("Ελληνικοί υπότιτλοι");
  QTest::newRow("Cyrillic") << QString::fromUtf8("Русские субтитры, українські");
  QTest::newRow("Vietnamese") << QString::fromUtf8("Phụ đề tiếng Việt");
  QTest::newRow("Central European and Turkish") << QString::fromUtf8("Żółć łódź, ğüşıöç");
}

// Each letter laid out alone in the application's font, with the fallbacks the system gives it.
void ScriptFontsTest::everyScriptHasGlyphs() {
  QFETCH(QString, text);
  QStringList used, missing;
  for (const uint ucs : text.toUcs4()) {
    if (QChar::isSpace(ucs) || QChar::isPunct(ucs)) continue;
    const QString letter = QString::fromUcs4(&ucs, 1);
    QTextLayout layout(letter, QGuiApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
      // a font that lacks it draws the box, whatever glyph it gives
      const QRawFont font = run.rawFont();
      if (!font.isValid() || !font.supportsCharacter(ucs)) continue;
      for (const quint32 glyph : run.glyphIndexes())
        if (glyph != 0) {
          drawn = true;
          if (!used.contains(font.familyName())) used << font.familyName();
        }
    }
    if (!drawn) missing << QStringLiteral("U+%1").arg(ucs, 4, 16, QLatin1Char('0')).toUpper();
  }
  QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no glyph for %1 (fonts used: %2)")
                                             .arg(missing.join(", "), used.join(", "))));
  qInfo("%s", qPrintable(QStringLiteral("drawn with %1").arg(used.join(", "))));
}

QTEST_MAIN(ScriptFontsTest)
#include "ScriptFontsTest.moc"
