#include <QtTest>
class SplitterTest : public QObject { Q_OBJECT };
QTEST_MAIN(SplitterTest)
#include "SplitterTest.moc"
