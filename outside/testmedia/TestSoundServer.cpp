#include "outside/testmedia/TestSoundServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace NmTestMedia {
namespace {

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

bool StartsWithVar(const char* entry, const char* var) {
  const size_t n = std::strlen(var);
  return std::strncmp(entry, var, n) == 0 && entry[n] == '=';
}

// This process's environment less the variables that would point a child elsewhere.
std::vector<std::string> BaseEnv() {
  static const char* const kDropped[] = {"XDG_RUNTIME_DIR", "HOME", "PULSE_SERVER", "PULSE_SINK",
                                         "PULSE_SOURCE", "PULSE_COOKIE", "PULSE_RUNTIME_PATH",
                                         "PULSE_STATE_PATH", "XDG_CONFIG_HOME", "XDG_STATE_HOME"};
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    bool keep = true;
    for (const char* d : kDropped)
      keep = keep && !StartsWithVar(*e, d);
    if (keep)
      env.emplace_back(*e);
  }
  return env;
}

// Waits for the child at most timeoutMs; its exit code, -2 while it still runs, -1 when it died otherwise.
int WaitChild(pid_t pid, int timeoutMs) {
  const Clock::time_point t0 = Clock::now();
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0)
      return -1;
    if (MsSince(t0) >= timeoutMs)
      return -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logPath) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env)
    envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const char* out = logPath.empty() ? "/dev/null" : logPath.c_str();
  const pid_t pid = fork();
  if (pid != 0)
    return pid;
  // Child: only calls that are safe after fork. It ends with the thread that started it, so no
  // server outlives a test that crashed.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int in = open("/dev/null", O_RDONLY);
  const int fd = open(out, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (in >= 0)
    dup2(in, 0);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
  }
  execvpe(args[0], args.data(), envp.data());
  _exit(127);
}

std::string LogTail(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  std::string text = s.str();
  if (text.size() > 600)
    text = "..." + text.substr(text.size() - 600);
  return text;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& logPath, int timeoutMs) {
  if (argv.empty())
    return -1;
  const pid_t pid = Spawn(argv, env, logPath);
  if (pid < 0)
    return -1;
  const int rc = WaitChild(pid, timeoutMs);
  if (rc == -2) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return rc;
}

CTestSoundServer::CTestSoundServer(const std::string& name) : m_name(name) {}

CTestSoundServer::~CTestSoundServer() { Stop(); }

std::string CTestSoundServer::Address() const { return "unix:" + m_dir + "/pulse/native"; }

std::vector<std::string> CTestSoundServer::ClientEnv() const {
  std::vector<std::string> env = BaseEnv();
  env.push_back("XDG_RUNTIME_DIR=" + m_dir);
  env.push_back("HOME=" + m_dir);
  env.push_back("PULSE_SERVER=" + Address());
  env.push_back("PULSE_COOKIE=" + Cookie());
  return env;
}

bool CTestSoundServer::Start(int timeoutMs) {
  Stop();
  m_why.clear();
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tellimor-pulse-XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    m_why = "cannot make a runtime folder";
    return false;
  }
  m_dir = tmpl;
  chmod(m_dir.c_str(), 0700);
  // HOME points into the folder too, so the server keeps its cookie and state there.
  std::vector<std::string> env = BaseEnv();
  env.push_back("XDG_RUNTIME_DIR=" + m_dir);
  env.push_back("HOME=" + m_dir);
  const std::vector<std::string> argv = {
      "pulseaudio",
      "-n",
      "--daemonize=no",
      "--exit-idle-time=-1",
      "--load=module-null-sink sink_name=" + m_name,
      "--load=module-null-source source_name=" + m_name + "_in",
      "--load=module-native-protocol-unix"};
  const std::string log = m_dir + "/pulseaudio.log";
  const pid_t pid = Spawn(argv, env, log);
  if (pid < 0) {
    m_why = "cannot start a process";
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
    m_dir.clear();
    return false;
  }
  m_pid = pid;
  const Clock::time_point t0 = Clock::now();
  for (;;) {
    const int state = WaitChild(m_pid, 0);
    if (state != -2) {
      m_pid = -1;
      m_why = state == 127 ? "pulseaudio is not installed"
                           : "pulseaudio exited (" + std::to_string(state) + "): " + LogTail(log);
      Stop();
      return false;
    }
    if (Pactl({"info"}, 2000))
      break;
    if (MsSince(t0) > timeoutMs) {
      m_why = "pulseaudio did not answer `pactl info` in time: " + LogTail(log);
      Stop();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void CTestSoundServer::Stop() {
  for (const SSavedVar& v : m_saved) {
    if (v.had)
      setenv(v.name, v.value.c_str(), 1);
    else
      unsetenv(v.name);
  }
  m_saved.clear();
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    if (WaitChild(m_pid, 3000) == -2) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
  }
  if (!m_dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
    m_dir.clear();
  }
}

void CTestSoundServer::UseInThisProcess() {
  if (!Running())
    return;
  if (m_saved.empty()) {
    for (const char* name : {"PULSE_SERVER", "PULSE_COOKIE"}) {
      const char* old = std::getenv(name);
      m_saved.push_back({name, old != nullptr, old ? old : ""});
    }
  }
  setenv("PULSE_SERVER", Address().c_str(), 1);
  setenv("PULSE_COOKIE", Cookie().c_str(), 1);
}

bool CTestSoundServer::Pactl(const std::vector<std::string>& args, int timeoutMs) const {
  if (m_dir.empty())
    return false;
  std::vector<std::string> argv = {"pactl"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, ClientEnv(), "", timeoutMs) == 0;
}

CTestSoundServer* SharedSoundServer(std::string* why) {
  static std::mutex lock;
  static std::unique_ptr<CTestSoundServer> server;
  static bool tried = false;
  static std::string reason;
  std::lock_guard<std::mutex> g(lock);
  if (!tried) {
    tried = true;
    server.reset(new CTestSoundServer);
    if (server->Start()) {
      server->UseInThisProcess();
    } else {
      reason = server->Why();
      server.reset();
    }
  }
  if (why)
    *why = reason;
  return server.get();
}

}  // namespace NmTestMedia
