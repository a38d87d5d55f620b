// The intent record of a save that replaces several files, and what finishes or takes back a
// save that was cut off.
#pragma once

#include <string>
#include <vector>

namespace NmPlatform {

class CSaveLock;

// "<key>.journal", written and flushed before the first rename of a set and removed after the
// last. Text lines: a header, one line per file ("1" or "0" for whether the file existed before,
// its target and its temporary file, separated by tabs, "\\", tab, CR and LF escaped), then
// "end <count>". A journal without its end line was cut off while it was written: no file was
// renamed yet. A line "back" after the end line: the renames are being taken back. The second
// name of a file's old content is its temporary name with ".old".
class CSaveJournal {
 public:
  struct SEntry {
    bool existed = false;
    std::string target;
    std::string tmp;
    std::string Backup() const { return tmp + ".old"; }
  };
  enum EnState {
    kNone,     // no journal
    kCutOff,   // no end line: nothing was renamed
    kForward,  // every temporary file is to replace its target
    kBack,     // every target is to get its old content back
  };
  struct SContent {
    EnState state = kNone;
    std::vector<SEntry> entries;  // the lines that read whole
  };

  static std::string JournalPath(const std::string& key) { return key + ".journal"; }
  static std::string Format(const std::vector<SEntry>& entries);
  // Lines that do not read whole, or name a temporary file that is not "<target>.tmpXXXXXX", are
  // left out; after one of them no end line counts.
  static SContent Parse(const std::string& text);
  static SContent Read(const std::string& key);

  // With the lock on key held: finishes or takes back the save its journal names, then removes
  // the journal, the temporary files and second names of old files that it names, and those that
  // a save cut off before its journal left beside any of files ("<file>.tmpXXXXXX" and the same
  // with ".old"). False when a step failed; the journal then stays for the next try.
  static bool Recover(const CSaveLock& lock, const std::vector<std::string>& files);
  // The same without a lock or a search for other files: for the first target of a set of no
  // key, whose journal is that of its first target.
  static bool RecoverNamed(const std::string& key);

  // For a reader that writes nothing: where the version of file that belongs with the others of
  // key lies while a save of key is unfinished (a temporary file, a second name, or a name that
  // does not exist for a file that is not part of that version); file itself otherwise.
  static std::string ReadPath(const std::string& key, const std::string& file);

  // Whether name is "<base>.tmpXXXXXX", as CReplaceFile names its temporary files.
  static bool IsTempName(const std::string& name, const std::string& base);
};

}  // namespace NmPlatform
