// Start-up and shutdown of the program.
#pragma once

#include <QString>

class QApplication;

namespace UIMain {
class WFormMain;
}

// Called once the application object exists and again once the main window exists (window null
// the first time). The program itself sets none; a test sets one to script the run.
typedef void (*AppStartHook)(QApplication* app, UIMain::WFormMain* window);
void SetAppStartHook(AppStartHook hook);

// The option start-up (NmOption::InitializeOption unless replaced): 0, or non-zero when it
// rejected the option file. A test replaces it to reach the rejected case.
typedef int (*OptionStart)(const char* optionFile);
void SetOptionStart(OptionStart start);

// The program's entry: start-up, the event loop, shutdown; the loop's exit code.
int TellimorMain(int argc, char** argv);

void InitAppEnv();
void logInitialize();
void InitDlls();
void FreeDlls();
int RunMainWindow(UIMain::WFormMain** window, QApplication* app);

QString GetAppSettingPath();
QString GetScribaDllPath();
QString GetVobSubDllPath();
