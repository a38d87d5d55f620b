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
  for (const char* tool : {"xvfb-run", "openbox", "xprop"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is missing";
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  // Under the leak checker, what Qt's X11 platform keeps (its session bus) is told apart by whole
  // stacks and not taken for the child's.
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":fast_unwind_on_malloc=0");
  env.insert("LSAN_OPTIONS", "suppressions=" TELLIMOR_QT_LEAKS);
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  // The child starts once the window manager has taken the screen: its check window names it on
  // the root window. It gives up after about 10 s.
  const QString session =
      "openbox --sm-disable >/dev/null 2>&1 & i=0; "
      "until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do "
      "i=$((i+1)); [ $i -le 200 ] || exit 77; sleep 0.05; done; "
      "exec \"$0\" 20";
  process.start("xvfb-run", {"-a", "-s", "-screen 0 1280x1024x24", "sh", "-c", session, child});
  ASSERT_TRUE(process.waitForFinished(120000));
  const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  ASSERT_NE(process.exitCode(), 77) << "the window manager did not start";
  EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
  EXPECT_FALSE(errors.contains("XCB error")) << errors.toStdString();
}
