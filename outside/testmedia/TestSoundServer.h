// A private PulseAudio server for tests that play or record through the real sound path.
// It runs in a fresh 0700 runtime folder with a null sink NAME (its monitor NAME.monitor) and a
// null source NAME_in, and is ended by its process id. Tests that cannot get one say why and skip.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace NmTestMedia {

class CTestSoundServer {
 public:
  explicit CTestSoundServer(const std::string& name = "tellimor_test");
  ~CTestSoundServer();
  CTestSoundServer(const CTestSoundServer&) = delete;
  CTestSoundServer& operator=(const CTestSoundServer&) = delete;

  // Starts the server and waits until `pactl info` answers (at most timeoutMs).
  // False with Why() when it could not start (no pulseaudio, refused to run, no answer).
  bool Start(int timeoutMs = 10000);
  // Ends the server by its process id, restores the environment and removes its folder.
  void Stop();
  bool Running() const { return m_pid > 0; }
  const std::string& Why() const { return m_why; }

  const std::string& Sink() const { return m_name; }
  std::string Monitor() const { return m_name + ".monitor"; }
  std::string Source() const { return m_name + "_in"; }
  // "unix:<runtime folder>/pulse/native".
  std::string Address() const;
  pid_t Pid() const { return m_pid; }

  // Makes libpulse clients of this process (and its children) talk to this server, with the
  // server's own cookie (so no client writes one into the user's home): sets PULSE_SERVER and
  // PULSE_COOKIE; Stop puts the old values back.
  void UseInThisProcess();

  // Runs pactl against this server with the given arguments; true when it exited 0.
  bool Pactl(const std::vector<std::string>& args, int timeoutMs = 5000) const;

 private:
  std::vector<std::string> ClientEnv() const;
  std::string Cookie() const { return m_dir + "/.config/pulse/cookie"; }

  std::string m_name;
  std::string m_dir;
  std::string m_why;
  pid_t m_pid = -1;
  struct SSavedVar {
    const char* name;
    bool had;
    std::string value;
  };
  std::vector<SSavedVar> m_saved;
};

// One server for the whole test process, started on first use and ended when the process exits.
// Null (with the reason in *why) when none can start here.
CTestSoundServer* SharedSoundServer(std::string* why = nullptr);

// Runs argv[0] (looked up in PATH) with env as its whole environment, output to logPath
// ("" for /dev/null); waits at most timeoutMs. The exit code, or -1 on failure or timeout.
int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& logPath, int timeoutMs);

}  // namespace NmTestMedia
