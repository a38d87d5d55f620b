/*
 * Starts the program, runs its event loop and takes it down again. TellimorMain fixes the order:
 * directories, hot keys, widget resources and the log come before the libraries, and options,
 * settings and translators before the window. InitDlls gives the libraries raw pointers to three
 * interface objects held in file-level globals, and FreeDlls deletes those only after it has
 * released the libraries. RunMainWindow queues the audio loading and the message about unread
 * files, so that both run from the event loop after the first show.
 */
#include "app/AppMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <chrono>
#include <ctime>
#include <thread>

#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/AppDirs.h"
#include "base/ScreenPlace.h"
#include "base/CGuiJob.h"
#include "base/CDbgLogMain.h"
#include "base/DbgGlobal.h"
#include "base/GlblDefMeta.h"
#include "base/HotKeyTable.h"
#include "base/PromptService.h"
#include "base/TWidgetResources.h"
#include "export/ExptMp3.h"
#include "options/IOption.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformMemory.h"
#include "platform/PlatformFile.h"
#include "shell/AppServiceObjects.h"
#include "shell/AppSetting.h"
#include "shell/AudioErrorProcessing.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CDictDllWrapper.h"
#include "shell/CFennickDllWrapper.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/CNetworkDllWrapper.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CVobSubLoaderDllWrapper.h"
#include "shell/CZemlinDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "shell/DiffColor.h"
#include "app/WFormMain.h"

namespace {

AppStartHook g_StartHook = nullptr;
// Never null: SetOptionStart puts the default back when it is given null, so TellimorMain calls it
// unchecked.
OptionStart g_OptionStart = &NmOption::InitializeOption;

NiDll::NiQuendel::CQuendelIAppDirs* g_pQuendelAppDirs = nullptr;
NiDll::NiDict::CDictIAppDirs* g_pDictAppDirs = nullptr;
NiDll::NiNetwork::CNetworkIAppNetInterface* g_pNetAppIntf = nullptr;

// A caller that takes c_str() straight from the result holds a pointer that is valid only until
// the end of that statement.
std::string Local8(const QString& text) { return text.toLocal8Bit().toStdString(); }
std::wstring Wide(const QString& text) { return text.toStdWString(); }

}  // namespace

void SetAppStartHook(AppStartHook hook) { g_StartHook = hook; }
void SetOptionStart(OptionStart start) { g_OptionStart = start ? start : &NmOption::InitializeOption; }

QString GetAppSettingPath() { return GetUsrDir() + "appSetting"; }
QString GetScribaDllPath() { return GetAppDir() + "scriba.dll"; }
QString GetVobSubDllPath() { return GetAppDir() + "vobsub.dll"; }

void InitAppEnv() {
  // Needs the application object, so TellimorMain creates it before calling here.
  const QString appPath = QCoreApplication::applicationDirPath();
  // Replaces Qt's search list instead of adding to it: plug-ins loaded from here on are looked for
  // in these two folders only.
  QCoreApplication::setLibraryPaths(QStringList() << appPath << appPath + NmAppBase::kPluginsDirName);
  // The Windows runtime files copied into the plug-in folder do not exist here.
  NmAppBase::SetAppDirs(appPath + "/");
  // Relative paths used later resolve against the program's folder, whatever folder it was started
  // from.
  NmPlatform::SetCurrentDir(GetAppDir().toUtf8().toStdString());
}

void logInitialize() {
  const std::string logPath = Local8(GetUsrDir() + "appdbg.log");
  const std::string cfgPath = Local8(GetUsrDir() + "CfgDbgLog");
  NmDbg::IDbgLog* log = NmDbg::CreateGlobalDbgLog();
  // A missing log does not stop the start: nothing is set up here and the caller is not told.
  if (!log) return;
  log->Init(logPath.c_str(), cfgPath.c_str());
  char stamp[26] = {0};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the local struct; plain localtime would return a static buffer shared with other
  // callers.
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y\n", &local);
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Mai, 0, "", "\n\n");
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Mai, 0, "", "%s", stamp);
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Mai, 0, "logInitialize", "Tellimor start!\n");
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Mai, 1, "logInitialize", "Ver: 1.3.0\n");
}

namespace {

// Handed to SetDllLater in InitDlls as its callback. Zero shows nothing; any other code is
// reported to the user without a parent window.
void AudioLoaded(int result) {
  if (result != 0) NiDll::NiAudioDll::CErrorProcessing::ShowPlayerError(result, QString(), nullptr);
}

QString ErrorText(int err) { return QString::fromLocal8Bit(NmPlatform::SystemErrorText(err).c_str()); }

// What the start could not read and therefore does not save this run, and what it found damaged
// and kept aside; empty when all was read and used.
QString UnreadFilesText() {
  QStringList lines;
  if (const int err = g_pSetting ? g_pSetting->GetReadError() : 0)
    lines << QCoreApplication::translate("UIMain",
                                         "The settings could not be read from %1 (%2). Tellimor uses the default "
                                         "settings and does not save them this time.")
                 .arg(QDir::toNativeSeparators(GetAppSettingPath()), ErrorText(err));
  if (const int err = NmOption::OptionFileReadError())
    lines << QCoreApplication::translate("UIMain",
                                         "The options could not be read from %1 (%2). Tellimor uses the default "
                                         "options and does not save them this time.")
                 .arg(QDir::toNativeSeparators(GetUsrDir() + "CfgApp"), ErrorText(err));
  // Damaged is a separate case from unreadable: the options code hands back the path of the copy
  // it set aside, and the message names only the file part of it.
  const std::string kept = NmOption::OptionFileKeptAsBad();
  if (!kept.empty())
    lines << QCoreApplication::translate("UIMain",
                                         "The option file %1 was damaged. It was kept as \"%2\", and Tellimor uses "
                                         "the default options.")
                 .arg(QDir::toNativeSeparators(GetUsrDir() + "CfgApp"),
                      QFileInfo(QString::fromStdString(kept)).fileName());
  // The three checks are independent, so one run can report several: unreadable settings together
  // with a damaged option file give two paragraphs with a blank line between them.
  return lines.join("\n\n");
}

}  // namespace

void InitDlls() {
  const QString dll = GetDllDir();
  // The audio library and its decoders are loaded once the window is up (or when playback needs
  // them first), not on the way to the first show.
  NiDll::NiAudioDll::CAudioDllWrapper::SetDllLater(Local8(dll + "Audio.dll").c_str(), true, &AudioLoaded);
  NiDll::NiZemlin::CZemlinDllWrapper::SetDll(Local8(dll + "Zemlin.dll").c_str());
  NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll(Wide(dll + "Vandrel.dll").c_str());
  NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetDll(Wide(GetScribaDllPath()).c_str());
  NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::SetDll(Wide(GetVobSubDllPath()).c_str());
  SetCwIfoDllPaths(Wide(dll + "Pellory.dll").c_str(), Wide(dll + "Norvel.dll").c_str(), nullptr);

  g_pQuendelAppDirs = new NiDll::NiQuendel::CQuendelIAppDirs();
  NiDll::NiNorvelDll::IDllNorvel* norvel = nullptr;
  // Comes after SetCwIfoDllPaths, which names the library files. The pointer obtained here is then
  // shared by the Stavik and network set-up below.
  GetCwIfoDlls(nullptr, &norvel);
  NiDll::NiStavik::CStavikDllWrapper::SetDll(Local8(dll + "Stavik.dll").c_str(), g_pQuendelAppDirs, norvel);
  // Without a Stavik object the root folder is not set, and the start goes on.
  if (NiDll::NiStavik::IStavik* stavik = NiDll::NiStavik::CStavikDllWrapper::GetStavik())
    stavik->iSetRootDir(Wide(GetCwRootDir()).c_str());

  NiDll::NiDict::CDictDllWrapper::SetDll(Local8(dll + "Dict.dll").c_str());
  g_pDictAppDirs = new NiDll::NiDict::CDictIAppDirs();
  // The object stays owned here; FreeDlls calls UninitDll before deleting it.
  NiDll::NiDict::CDictDllWrapper::InitDict(g_pDictAppDirs);

  NiDll::NiNetwork::CNetworkDllWrapper::SetDll(Local8(dll + "Network.dll").c_str());
  NiDll::NiFennick::CFennickDllWrapper::SetDll(Wide(dll + "Fennick.dll").c_str());

  g_pNetAppIntf = new NiDll::NiNetwork::CNetworkIAppNetInterface();
  // Has to follow the Stavik set-up, because it passes on that library's interface along with the
  // norvel pointer fetched above.
  NiDll::NiNetwork::CNetworkDllWrapper::InitNetwork(g_pNetAppIntf, NmAppBase::g_pHotKeys,
                                                    NiDll::NiStavik::CStavikDllWrapper::GetIDllStavik(),
                                                    norvel);
}

void FreeDlls() {
  // A job left by a closed window may still be inside a library.
  NmUtils::NmThread::CGuiJob::JoinLateJobs();
  NiDll::NiAudioDll::CAudioDllWrapper::FreeDll();
  NiDll::NiZemlin::CZemlinDllWrapper::FreeDll();
  NiDll::NiDict::CDictDllWrapper::UninitDll();
  NiDll::NiFFmpeg::CFfmpegAudioWrapper::FreeDll();
  NiDll::NiScribasLoader::CScribaLoaderDllWrapper::FreeDll();
  NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::FreeDll();
  NiDll::NiStavik::CStavikDllWrapper::FreeDll();
  NiDll::NiNetwork::CNetworkDllWrapper::FreeDll();
  NiDll::NiFennick::CFennickDllWrapper::FreeDll();
  NiExptMp3::UninitExptMp3();
  delete g_pQuendelAppDirs;
  g_pQuendelAppDirs = nullptr;
  delete g_pNetAppIntf;
  g_pNetAppIntf = nullptr;
  delete g_pDictAppDirs;
  g_pDictAppDirs = nullptr;
}

// Returns the window through the out parameter and leaves it alive when the loop ends, so the
// caller must delete it. The result is the loop's exit code, 0 when quit ends it.
int RunMainWindow(UIMain::WFormMain** window, QApplication* app) {
  InitDiffColorTable(6);
  *window = new UIMain::WFormMain(nullptr);
  (*window)->uShowAtPlace();
  // A zero timeout fires only once events are processed, so the loading does not delay the show
  // above.
  QTimer::singleShot(0, app, [] { NiDll::NiAudioDll::CAudioDllWrapper::LoadInBackground(); });
  // Told once, after the first show.
  const QString unread = UnreadFilesText();
  if (!unread.isEmpty()) {
    UIMain::WFormMain* shown = *window;
    // The window is the timer's context object: if it is destroyed before the timeout, the box is
    // dropped instead of opening on a dead parent.
    QTimer::singleShot(0, shown, [shown, unread] {
      NmPrompt::ShowBox(shown, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Warning"), unread);
    });
  }
  QObject::connect(app, &QApplication::lastWindowClosed, app, &QApplication::quit);
  // The loop has not started yet, so a hook that needs running events has to queue its work.
  if (g_StartHook) g_StartHook(app, *window);
  return app->exec();
}

int TellimorMain(int argc, char** argv) {
  NmPlatform::KeepFreedMemory();
  // Kept on the heap so that the end of this function decides when it goes: after the window, the
  // libraries, the settings and the log.
  auto* app = new QApplication(argc, argv);
  QCoreApplication::setApplicationName("Tellimor");
  QCoreApplication::setApplicationVersion("1.3.0");
  QCoreApplication::setOrganizationName("Tellimor");
  // Every window, dialog and box opens inside the screen's available area.
  NmUtils::CScreenPlaceFilter::Install();
  // At this first call the application object exists, but InitAppEnv has not yet set the
  // directories.
  if (g_StartHook) g_StartHook(app, nullptr);
  InitAppEnv();
  NmAppBase::InitGlobalHotKey();
  UIBase::InitWidgetResources();
  logInitialize();
  NmGlblDef::RegisterMetaTypes();
  // Registers the pointer type with Qt's meta-object system, which queued signal arguments of that
  // type require.
  qRegisterMetaType<NiDll::NiStavik::ICwTreeItem*>();
  InitDlls();

  const std::string optionPath = (GetUsrDir() + "CfgApp").toUtf8().toStdString();
  QTranslator* sysTranslator = nullptr;
  QTranslator* appTranslator = nullptr;
  // Zero means the options were accepted. Otherwise the settings stay at their defaults too and no
  // translator is installed, but the window still opens.
  if (g_OptionStart(optionPath.c_str()) != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Settings with their defaults and no file: the study page needs them, and the settings
    // file is left as it is.
    InitAppSetting(nullptr);
  } else {
    // A failed read does not stop the start; UnreadFilesText asks the settings object for the
    // error later.
    InitAppSetting(Wide(GetAppSettingPath()).c_str());
    sysTranslator = new QTranslator(app);
    sysTranslator->load(GetAppDir() + "platsys_ch.qm", QString(), QString(), QString());
    app->installTranslator(sysTranslator);
    // Installed second, so Qt searches it before the system translator. If a translation file does
    // not load, the start goes on and its texts appear untranslated.
    appTranslator = new QTranslator(app);
    appTranslator->load(GetAppDir() + "plat_ch.qm", QString(), QString(), QString());
    app->installTranslator(appTranslator);
  }
  // There is no "windowsxp" style here: the default style stays.
  if (QStyle* style = QStyleFactory::create("windowsxp")) app->setStyle(style);

  UIMain::WFormMain* window = nullptr;
  const int code = RunMainWindow(&window, app);

  // Goes first, while the libraries, settings and log that its destructor may still reach are in
  // place.
  delete window;
  FreeDlls();
  ReleaseAppSetting();
  // Checked for null because logInitialize may have ended without a log. Stopping it this late
  // lets the steps above still write to it.
  if (NmDbg::IDbgLog* log = NmDbg::CurrentDbgLog()) log->Stop();
  NmDbg::DeleteGlobalDbgLog();
  // Goes last, since widgets must not outlive the application object. The translators are its
  // children and are deleted with it.
  delete app;
  return code;
}
