// One Qt application object for the whole test program, with a translator that knows a few
// texts, so that the tests can see which texts go through which translation context.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace {

class CFewTextsTranslator : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* = nullptr,
                    int = -1) const override {
    const QString c = QString::fromLatin1(context), s = QString::fromLatin1(source);
    if (c == "Lang" && s == "German") return QStringLiteral("Deutsch");
    if (c == "Lang" && s == "Superior") return QStringLiteral("Sehr gut");
    if (c == "QObject" && s == "Left Arrow") return QStringLiteral("Pfeil links");
    if (c == "QObject" && s == "Home") return QStringLiteral("Pos1");  // must stay untranslated
    return QString();
  }
};

class CQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_base_misc_app";
    static char* argv[] = {name, nullptr};
    m_app.reset(new QCoreApplication(argc, argv));
    m_translator.reset(new CFewTextsTranslator);
    QCoreApplication::installTranslator(m_translator.get());
  }
  void TearDown() override {
    QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_app.reset();
  }

 private:
  std::unique_ptr<QCoreApplication> m_app;
  std::unique_ptr<QTranslator> m_translator;
};

::testing::Environment* const g_qtEnv = ::testing::AddGlobalTestEnvironment(new CQtEnvironment);

}  // namespace
