/*
 * Makes small sound and film files on demand with command-line tools such as sox and ffmpeg, and
 * returns their paths. The makers hand a file name and shell commands to Make, which runs them at
 * most once per process and remembers the outcome; an empty path means failure. All files lie in
 * one temporary folder, created on first use and removed with its contents when the process exits
 * normally.
 */
#include "outside/testmedia/TestMedia.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace NmTestMedia {
namespace {

// Held while the commands run, so a second thread asking for the same file waits for it instead of
// building it again. It is not recursive: nothing called from inside Make may call Make.
std::mutex g_mutex;

struct TempFolder {
  std::string path;
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tellimor-media-XXXXXX";
    // Replaces the X's in the string's own buffer. On failure path stays empty, and Make then
    // returns an empty path without running anything.
    if (mkdtemp(tmpl.data()))
      path = tmpl;
  }
  ~TempFolder() {
    if (!path.empty()) {
      // With an error code, a failed removal does not throw out of the destructor.
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  }
};

TempFolder& Temp() {
  static TempFolder folder;
  return folder;
}

bool NonEmptyFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// Builds the named file once with the given commands (run in order); "" when one fails.
const std::string& Make(const std::string& name, const std::vector<std::string>& commands) {
  static std::map<std::string, std::string> made;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = made.find(name);
  if (it != made.end())
    return it->second;
  // The empty entry goes in before any command runs, so a failure is remembered and not tried
  // again. Map entries do not move, so the returned reference stays valid as more files are added.
  std::string& result = made[name];
  if (Folder().empty())
    return result;
  const std::string path = Folder() + "/" + name;
  for (const std::string& cmd : commands) {
    if (!RunQuiet(cmd)) {
      std::fprintf(stderr, "test media: failed: %s\n", cmd.c_str());
      return result;
    }
  }
  // A tool can report success and still write nothing, so the file itself is checked.
  if (NonEmptyFile(path))
    result = path;
  return result;
}

std::string In(const std::string& name) { return ShellQuote(Folder() + "/" + name); }

}  // namespace

const std::string& Folder() { return Temp().path; }

// Inside single quotes just the quote itself needs care: it closes the string, adds an escaped
// quote and reopens it, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& path) {
  std::string q = "'";
  for (char c : path) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

bool RunQuiet(const std::string& command) {
  // The parentheses make the redirections apply to the whole command, even one with several parts
  // or a redirection of its own.
  const std::string full = "(" + command + ") </dev/null >/dev/null 2>&1";
  const int rc = std::system(full.c_str());
  return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

const std::string& ToneWav() {
  return Make("tone3s.wav",
              {"sox -n -r 44100 -c 1 -b 16 " + In("tone3s.wav") + " synth 3.0 sine 440 vol 0.5"});
}

const std::string& SpokenOgg() {
  const std::string text =
      "This is a recording for the tests. One, two, three, four, five. "
      "The learner listens to each sentence and repeats it slowly.";
  // The length of the speech depends on the synthesiser, so 0.3 s of silence goes before it and 10
  // s after it, and the cut at 10.0 s then gives a fixed length.
  return Make("spoken10s.ogg",
              {"espeak-ng -s 150 -w " + In("speech.wav") + " " + ShellQuote(text),
               "sox " + In("speech.wav") + " -r 22050 -c 1 -b 16 " + In("speech22.wav") +
                   " pad 0.3 10 trim 0 10.0",
               "ffmpeg -nostdin -y -i " + In("speech22.wav") + " -c:a libvorbis -q:a 3 " +
                   In("spoken10s.ogg"),
               "rm -f " + In("speech.wav") + " " + In("speech22.wav")});
}

// The length is part of the name, so each length is built and remembered separately: 10 gives
// stereo10s.mp3. The channels carry different tones, 440 and 660 Hz.
std::string StereoMp3Seconds(int seconds) {
  const std::string n = std::to_string(seconds);
  const std::string name = "stereo" + n + "s.mp3";
  const std::string wav = "stereo" + n + "s.wav";
  return Make(name, {"sox -n -r 44100 -c 2 -b 16 " + In(wav) + " synth " + n +
                         ".0 sine 440 sine 660 vol 0.5",
                     "ffmpeg -nostdin -y -i " + In(wav) + " -c:a libmp3lame -b:a 128k " + In(name),
                     "rm -f " + In(wav)});
}

// Half a second of tone and half a second of silence, repeated 9 more times: 10 s with a burst
// starting at each full second.
const std::string& ToneBurstsWav() {
  return Make("bursts10s.wav", {"sox -n -r 44100 -c 1 -b 16 " + In("bursts10s.wav") +
                                    " synth 0.5 sine 440 vol 0.5 pad 0 0.5 repeat 9"});
}

const std::string& StereoMp3() {
  // StereoMp3Seconds returns by value, so the path is kept here for the reference to stay valid.
  static const std::string path = StereoMp3Seconds(10);
  return path;
}

// The two sound tracks differ in pitch (440 and 880 Hz), codec, sample rate and channel count, so
// a test can tell which one is playing.
const std::string& TwoTrackMkv() {
  return Make("twotracks.mkv",
              {"ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10:duration=3 "
               "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 "
               "-f lavfi -i sine=frequency=880:sample_rate=22050:duration=3 "
               "-map 0:v -map 1:a -map 2:a -c:v mpeg4 -c:a:0 libvorbis -ac:a:0 2 "
               "-c:a:1 libmp3lame -ac:a:1 1 " +
               In("twotracks.mkv")});
}

// The same streams as TwoTrackMkv, with a language and a title on each sound track; the first
// title is not ASCII.
const std::string& TaggedTwoTrackMkv() {
  return Make("tagged.mkv",
              {"ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10:duration=3 "
               "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 "
               "-f lavfi -i sine=frequency=880:sample_rate=22050:duration=3 "
               "-map 0:v -map 1:a -map 2:a -c:v mpeg4 -c:a:0 libvorbis -ac:a:0 2 "
               "-c:a:1 libmp3lame -ac:a:1 1 "
               "-metadata:s:a:0 language=rus -metadata:s:a:0 " +
               ShellQuote("title=\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9 "
                          "\xd0\xb4\xd1\x83\xd0\xb1\xd0\xbb\xd1\x8f\xd0\xb6") +
               " -metadata:s:a:1 language=eng -metadata:s:a:1 " + ShellQuote("title=Original soundtrack") + " " +
               In("tagged.mkv")});
}

// Not empty, so Make accepts it, but no player can decode it despite the extension.
const std::string& TextFilmAvi() {
  return Make("film.avi", {"printf 'This is not a film, only text.\\n' > " + In("film.avi")});
}

double ProbeDuration(const std::string& path) {
  const std::string cmd = "ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                          ShellQuote(path) + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p)
    return -1.0;
  char buf[128] = {0};
  const bool got = std::fgets(buf, sizeof buf, p) != nullptr;
  pclose(p);
  if (!got)
    return -1.0;
  char* end = nullptr;
  const double d = std::strtod(buf, &end);
  // Nothing converted means the output was not a number, such as N/A for an unknown duration; that
  // gives -1 like the other failures.
  return end == buf ? -1.0 : d;
}

}  // namespace NmTestMedia
