// Modal boxes and dialogs of the Qt prompt service hidden under a real X server with a window
// manager: the X11 plugin's look-up of the window under the pointer must not reach the frame
// that the window manager is taking away (a BadWindow error on stderr).
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

TEST(ModalHideX11, HidingModalWindowsAsksTheServerAboutNoWindowThatIsGone) {
  const QString child = QStringLiteral(TELLIMOR_MODAL_HIDE_CHILD);
  if (!QFileInfo::exists(child)) GTEST_SKIP() << "the child program is not built";
  if (QStandardPaths::findExecutable("xvfb-run").isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty())
    GTEST_SKIP() << "xvfb-run or openbox is missing";
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  const QString session = "openbox --sm-disable >/dev/null 2>&1 & sleep 1; exec \"$0\" 20";
  process.start("xvfb-run", {"-a", "-s", "-screen 0 1280x1024x24", "sh", "-c", session, child});
  ASSERT_TRUE(process.waitForFinished(120000));
  const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
  EXPECT_FALSE(errors.contains("XCB error")) << errors.toStdString();
}
