// The intent record of a save that replaces several files, and what finishes or takes back a
// save that was cut off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct stat;

namespace NmPlatform {

class CSaveLock;

// "<key>.journal", written and flushed before the first rename of a set and removed after the
// last. Text lines: a header, one line per file ("1" or "0" for whether the file existed before,
// its name, the name of its temporary file and what identifies the file the save made, separated
// by tabs, "\\", tab, CR and LF escaped), then "end <count>". Names are bare: every file of a
// journal lies in the journal's folder and is found there only, whatever the folder is called
// now. A journal without its end line was cut off while it was written: no file was renamed yet.
// A line "back" after the end line: the renames are being taken back. The second name of a
// file's old content is its temporary name with ".old". After "back", a line "left", the second
// name of an entry and the identity of the file there (as below, its digest required): a copy of
// an old file that failed part way and could not be removed. It holds no old content: a settle
// removes it, never puts it back or keeps it, while it is that file (its size and digest). The file a save made is known by the size
// and the SHA-256 of the bytes it wrote, which survive every medium (a stick mounted again hands
// out other inode and device numbers; a FAT mount has no links, so the second name is a copy):
// "<dev> <ino> <size> <seconds> <nanoseconds> <sha256>"; the numbers are a look at the temporary
// file as the journal was written, the size the only one a settle goes by. A journal of an
// earlier version has no digest, or no such field at all.
// Taking a rename back removes or replaces a target only while it is the file the save made or
// holds the old content still: another file at that name (a learner's, put there since) stays and
// its old content is kept as "<target>.bak" ("<target>.bak.N"). A target that a journal of an
// earlier version cannot show to be the save's is moved aside to that name instead, and the old
// content put back: the whole old set, as that version meant, and nothing lost. Each is told
// through Note.
// A journal that names anything else (a path, a file not of the save, a temporary of another
// name, something not a regular file where a file is to be renamed), that does not read as one,
// or is itself no regular file of at most 1 MiB was not written by a save of these files: it is
// set aside as "<key>.journal.foreign-XXXXXX" and nothing of it is done.
class CSaveJournal {
 public:
  struct SMade {
    bool known = false;
    uint64_t dev = 0, ino = 0;
    int64_t size = 0, mtimeSec = 0, mtimeNsec = 0;
    std::string digest;  // SHA-256 of the file's bytes in hex; empty in an earlier version's journal
    bool operator==(const SMade& o) const {
      return known == o.known && dev == o.dev && ino == o.ino && size == o.size && mtimeSec == o.mtimeSec &&
             mtimeNsec == o.mtimeNsec && digest == o.digest;
    }
  };
  struct SEntry {
    bool existed = false;
    std::string target;
    std::string tmp;
    SMade made;  // the temporary file, as the journal was written
    std::string Backup() const { return tmp + ".old"; }
  };
  enum EnState {
    kNone,     // no journal
    kCutOff,   // no end line: nothing was renamed
    kForward,  // every temporary file is to replace its target
    kBack,     // every target is to get its old content back
    kForeign,  // not a journal of a save
  };
  // A failed copy of an old file that stands at the second name of an entry.
  struct SLeft {
    std::string name;
    SMade made;
  };
  struct SContent {
    EnState state = kNone;
    std::vector<SEntry> entries;  // none for a foreign journal
    std::vector<SLeft> left;      // only after "back"
  };
  // What a recovery did with a journal that no save of these files wrote.
  struct SForeign {
    bool found = false;
    std::string setAside;  // its path now; empty when it could not be moved
  };

  enum { kMaxBytes = 1 << 20 };

  // What identifies the file of st (a status of it) whose bytes have the SHA-256 digest.
  static SMade MadeOf(const struct stat& st, const std::string& digest = std::string());

  static std::string JournalPath(const std::string& key) { return key + ".journal"; }
  static std::string Format(const std::vector<SEntry>& entries);
  // The line that names a failed copy left at its second name, for after "back".
  static std::string FormatLeft(const SLeft& left);
  // A header or an entry line that does not read whole, or an entry that is no bare name with its
  // own temporary file, makes the journal foreign. A wrong count at the end, or a line after the
  // end other than "back", takes the end line's meaning away (cut off).
  static SContent Parse(const std::string& text);

  // With the lock on key held: finishes or takes back the save its journal names, then removes
  // the journal, the temporary files and second names of old files that it names, and those that
  // a save cut off before its journal left beside any of files ("<file>.tmpXXXXXX"). A second
  // name ("<file>.tmpXXXXXX.old") that no journal names may hold the only copy of old content:
  // it is kept as "<file>.bak" ("<file>.bak.N" when that is taken), never removed. The journal
  // may name only those of files that lie in key's folder. A foreign
  // journal is set aside instead and told in foreign; nothing else is done then. False when a
  // step failed (*err, when given, its error); the journal then stays for the next try.
  static bool Recover(const CSaveLock& lock, const std::vector<std::string>& files,
                      SForeign* foreign = nullptr, int* err = nullptr);
  // With the lock on files held: the journal at key (the lock's own, or another in its folder) of
  // a save of files, settled as Recover does, but only what that journal names is touched: no
  // search for other temporary files or second names, none kept as a backup.
  static bool RecoverJournaled(const CSaveLock& lock, const std::string& key, const std::vector<std::string>& files,
                               SForeign* foreign = nullptr);
  // Before a save makes its temporary files: a journal at key naming them (each entry's existed
  // false), written cut off (no end line) and flushed with its folder, so that a settle after a
  // crash removes what it names and renames nothing. What stood at its name goes. 0, or the error.
  static int Announce(const std::string& key, const std::vector<SEntry>& entries);
  // Once what an announced journal names is gone or in place: the folder flushed, then the
  // journal at key removed. 0, or the error. The journal stays for the next settle while
  // anything stands at a temporary name or second name that it names (a removal that failed:
  // EEXIST), and when it does not read as a journal (EINVAL, or the error of its read).
  static int Withdraw(const std::string& key);
  // A name for a temporary file of file ("<TempHead(name)>.tmpXXXXXX" in its folder) where nothing
  // stands; empty when none was found.
  static std::string NewTempPath(const std::string& file);
  // The same without a lock or a search for other files, for a journal that may name any file of
  // its folder: for the first target of a set of no key, whose journal is that of its first
  // target.
  static bool RecoverNamed(const std::string& key, SForeign* foreign = nullptr);

  // For a reader that writes nothing: where the version of file that belongs with the others of
  // key lies while a save of key is unfinished (a temporary file, a second name, or a name that
  // does not exist for a file that is not part of that version); file itself otherwise, and for a
  // foreign journal. files are those of the save as for Recover; none: any file of key's folder.
  static std::string ReadPath(const std::string& key, const std::string& file,
                              const std::vector<std::string>& files = std::vector<std::string>());

  // The part of a file's name that its temporary files begin with: the name itself, or its
  // first bytes (cut where a UTF-8 character begins) when "<name>.tmpXXXXXX.old" would pass the
  // 255 bytes of a name.
  static std::string TempHead(const std::string& name);
  // Whether name is "<TempHead(base)>.tmpXXXXXX", as CReplaceFile names its temporary files.
  static bool IsTempName(const std::string& name, const std::string& base);
  // Whether name names an entry of a folder by itself: not empty, no "/", not "." or "..".
  static bool IsBareName(const std::string& name);
};

}  // namespace NmPlatform
