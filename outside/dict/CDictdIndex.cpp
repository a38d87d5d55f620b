/*
 * Answers headword look-ups either by binary search over the raw lines or through a sorted table
 * of folded keys; m_State says which of the two Find uses. LoadFile and AttachInPlace start out
 * unchecked and lead to Check, which settles the state as in order or calls BuildTable, while
 * Parse goes straight to the table. Whatever replaces the text joins the worker first, and the
 * worker publishes its result by a release store to m_State. The entries handed out are views, so
 * they must not be kept past the next load.
 */
#include "outside/dict/CDictdIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "platform/PlatformFile.h"
#include "platform/PlatformReader.h"

namespace NmDict {
namespace {

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// One line without its end: its headword and numbers; false when it does not parse.
bool ParseLine(const char* p, const char* lineEnd, const char** tab1Out, uint64_t* offset, uint64_t* length) {
  const char* tab1 = static_cast<const char*>(std::memchr(p, '\t', size_t(lineEnd - p)));
  const char* tab2 = tab1 ? static_cast<const char*>(std::memchr(tab1 + 1, '\t', size_t(lineEnd - tab1 - 1))) : nullptr;
  // a fourth field (the headword before normalisation) may follow the length
  const char* numEnd = tab2 ? static_cast<const char*>(std::memchr(tab2 + 1, '\t', size_t(lineEnd - tab2 - 1))) : nullptr;
  if (!numEnd)
    numEnd = lineEnd;
  // An empty headword is refused too. The offset may already be written when the length fails, so
  // the outputs count only on true.
  if (!tab1 || tab1 == p || !tab2 || !CDictdIndex::DecodeNumber(tab1 + 1, tab2, offset) ||
      !CDictdIndex::DecodeNumber(tab2 + 1, numEnd, length))
    return false;
  *tab1Out = tab1;
  return true;
}

// The end of the line that starts at p, without its CR LF or LF, and the start of the next one.
const char* LineEnd(const char* p, const char* end, const char** next) {
  const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
  const char* lineEnd = nl ? nl : end;
  *next = nl ? nl + 1 : end;
  if (lineEnd > p && lineEnd[-1] == '\r')
    --lineEnd;
  return lineEnd;
}

// Whether folding would leave the headword as it is. ASCII without capitals is settled by the scan
// alone; other text pays for the conversion, and bytes that are not valid UTF-8 come back changed,
// so they count as not folded.
bool IsFolded(std::string_view head) {
  bool ascii = true;
  for (char c : head) {
    if (c >= 'A' && c <= 'Z') return false;
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  return ascii || CDictdIndex::FoldUtf8(std::string(head)) == head;
}

}  // namespace

CDictdIndex::~CDictdIndex() {
  m_bStop.store(true);
  if (m_Checker.joinable()) m_Checker.join();
}

// Joins the worker, then clears the flag so that the next check can run. Check looks at the flag
// once a line, but a table build under way runs to its end, m_OnChecked included. Must not be
// called from m_OnChecked, which can run on the worker: a thread cannot join itself.
void CDictdIndex::StopCheck() {
  m_bStop.store(true);
  if (m_Checker.joinable()) m_Checker.join();
  m_bStop.store(false);
}

bool CDictdIndex::DecodeNumber(const char* begin, const char* end, uint64_t* value) {
  if (begin >= end)
    return false;
  uint64_t v = 0;
  for (const char* p = begin; p < end; ++p) {
    const int d = Base64Digit(*p);
    // Tested before the shift: a value up to UINT64_MAX >> 6 can take six more bits without loss.
    // For example "Bk" gives 1, then 1 * 64 + 36 = 100.
    if (d < 0 || v > (UINT64_MAX >> 6))
      return false;
    v = (v << 6) | uint64_t(d);
  }
  *value = v;
  return true;
}

std::string CDictdIndex::FoldUtf8(const std::string& word) {
  // ASCII folds byte by byte, the same as the full folding would
  bool ascii = true;
  for (char c : word)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii)
    return Fold(QString::fromUtf8(word.data(), int(word.size())));
  std::string out(word);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string CDictdIndex::Fold(const QString& word) {
  const QByteArray utf8 = word.toCaseFolded().toUtf8();
  return std::string(utf8.constData(), size_t(utf8.size()));
}

void CDictdIndex::BuildTable(const char* base, size_t size) {
  m_Entries.clear();
  m_Keys.clear();
  m_Keys.reserve(size);
  // places in the text and in m_Keys; views are made once m_Keys stops growing
  struct SPlace {
    size_t head, headLen, key, keyLen;
    uint64_t offset, length;
  };
  std::vector<SPlace> places;
  places.reserve(size_t(std::count(base, base + size, '\n')) + 1);
  const char* p = base;
  const char* const end = base + size;
  size_t lineNo = 0, bad = 0, firstBad = 0;
  while (p < end) {
    const char* next;
    const char* lineEnd = LineEnd(p, end, &next);
    ++lineNo;
    if (lineEnd == p) {  // blank line
      p = next;
      continue;
    }
    SPlace e;
    const char* tab1;
    if (!ParseLine(p, lineEnd, &tab1, &e.offset, &e.length)) {
      if (!bad)
        firstBad = lineNo;
      ++bad;
      p = next;
      continue;
    }
    e.head = size_t(p - base);
    e.headLen = size_t(tab1 - p);
    e.key = m_Keys.size();
    m_Keys += FoldUtf8(std::string(p, e.headLen));
    e.keyLen = m_Keys.size() - e.key;
    places.push_back(e);
    p = next;
  }
  m_Entries.reserve(places.size());
  for (const SPlace& e : places)
    m_Entries.push_back(SIndexEntry{std::string_view(m_Keys.data() + e.key, e.keyLen),
                                    std::string_view(base + e.head, e.headLen), e.offset, e.length});
  // The equal_range in Find relies on this byte order of the keys; the stable sort keeps entries
  // that share a key, such as "Polish" and "polish", in the order of their lines.
  std::stable_sort(m_Entries.begin(), m_Entries.end(),
                   [](const SIndexEntry& a, const SIndexEntry& b) { return a.key < b.key; });
  m_Count.store(m_Entries.size());
  m_BadLines.store(bad);
  m_FirstBadLine.store(firstBad);
}

void CDictdIndex::Parse(const char* data, size_t size) {
  StopCheck();
  m_State.store(kState_Table);
  m_Text.reset(new char[size ? size : 1]);
  if (size) std::memcpy(m_Text.get(), data, size);
  m_pData = m_Text.get();
  m_Size = size;
  BuildTable(m_pData, size);
}

// Runs on the worker, or on the calling thread from AttachInPlace or when no thread could be
// started. Stopped during the scan, it returns with the state and counts untouched and does not
// call m_OnChecked.
void CDictdIndex::Check() {
  // In order: the lines' headwords (the text before the first tab) never fall below the one
  // before, and those of the lines that parse are folded; then the search over the lines finds
  // what the table would. Lines that do not parse are counted and skipped by the search.
  const char* p = m_pData;
  const char* const end = m_pData + m_Size;
  std::string_view prev;
  size_t count = 0, lineNo = 0, bad = 0, firstBad = 0;
  bool inOrder = true;
  while (p < end && inOrder) {
    if (m_bStop.load(std::memory_order_relaxed)) return;
    const char* next;
    const char* lineEnd = LineEnd(p, end, &next);
    ++lineNo;
    const char* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(lineEnd - p)));
    const std::string_view head(p, size_t((tab ? tab : lineEnd) - p));
    // Blank and malformed lines take part in the order too, since the binary search can land on
    // them. A blank line has an empty head, so one that follows a headword breaks the order and
    // sends the text to the table.
    inOrder = head >= prev;
    prev = head;
    const char* tab1;
    uint64_t offset, length;
    if (lineEnd == p) {
      // blank: neither an entry nor a bad line
    } else if (ParseLine(p, lineEnd, &tab1, &offset, &length)) {
      inOrder = inOrder && IsFolded(head);
      ++count;
    } else {
      if (!bad) firstBad = lineNo;
      ++bad;
    }
    p = next;
  }
  if (inOrder) {
    m_Count.store(count);
    m_BadLines.store(bad);
    m_FirstBadLine.store(firstBad);
    m_State.store(kState_InOrder, std::memory_order_release);
  } else {
    // Find does not touch the table until the state says so, hence it is built without a lock.
    // Running out of memory is caught because an exception leaving the worker would end the
    // program; the table is then empty and words find nothing.
    try {
      BuildTable(m_pData, m_Size);
    } catch (const std::bad_alloc&) {
      m_Entries.clear();
      m_Count.store(0);
    }
    m_State.store(kState_Table, std::memory_order_release);
  }
  {
    // Taking the mutex for a moment closes a gap: a waiter in Find that saw the old state holds it
    // until it sleeps, so the notification cannot fall between its test and its wait.
    std::lock_guard<std::mutex> lock(m_CheckMutex);
  }
  m_Checked.notify_all();
  if (m_OnChecked) m_OnChecked();
}

void CDictdIndex::AttachInPlace(const char* data, size_t size) {
  StopCheck();
  m_Text.reset();
  m_pData = data;
  m_Size = size;
  m_State.store(kState_Unchecked);
  Check();
}

bool CDictdIndex::LoadFile(const std::string& path, std::string* err, std::function<void()> onChecked) {
  // read whole into a buffer of our own: a file written over later leaves the search as it was
  NmPlatform::CRegularFileReader file;
  int e = file.Open(path, NmPlatform::kMaxInputFileBytes);
  const size_t size = e ? 0 : size_t(file.Size());
  std::unique_ptr<char[]> text;
  if (!e) {
    text.reset(new (std::nothrow) char[size ? size : 1]);
    if (!text) e = ENOMEM;
  }
  if (!e && size) e = file.ReadAt(0, text.get(), size);
  const int closed = file.Close();
  if (!e) e = closed;
  if (e) {
    if (err)
      *err = std::string(e == ENOENT || e == EACCES || e == EISDIR || e == EINVAL ? "cannot open " : "cannot read ") +
             path + ": " + std::strerror(e);
    return false;
  }
  // The old text is given up only once the new one has been read in full, and after the worker
  // that reads it has been joined.
  StopCheck();
  m_Text = std::move(text);
  m_pData = m_Text.get();
  m_Size = size;
  m_Entries.clear();
  m_Keys.clear();
  m_OnChecked = std::move(onChecked);
  m_Count.store(0);
  m_BadLines.store(0);
  m_FirstBadLine.store(0);
  m_State.store(kState_Unchecked);
  try {
    m_Checker = std::thread([this] { Check(); });
  } catch (const std::system_error&) {
    Check();
  }
  return true;
}

void CDictdIndex::WaitChecked() {
  if (m_Checker.joinable()) m_Checker.join();
}

std::vector<SIndexEntry> CDictdIndex::FindInPlace(const std::string& key) const {
  std::vector<SIndexEntry> out;
  const char* const base = m_pData;
  const char* const end = m_pData + m_Size;
  // the start of the first line at or after pos
  auto lineAt = [&](size_t pos) -> size_t {
    // The scan starts one byte before pos, so a pos that is itself a line start is kept. With a
    // first line of six bytes, newline included, positions 1 to 6 all give 6.
    if (pos == 0) return 0;
    const char* nl = static_cast<const char*>(std::memchr(base + pos - 1, '\n', m_Size - (pos - 1)));
    return nl ? size_t(nl - base) + 1 : m_Size;
  };
  auto headAt = [&](size_t start) {
    const char* next;
    const char* lineEnd = LineEnd(base + start, end, &next);
    const char* tab = static_cast<const char*>(std::memchr(base + start, '\t', size_t(lineEnd - (base + start))));
    return std::string_view(base + start, size_t((tab ? tab : lineEnd) - (base + start)));
  };
  // the first position whose line is the end or not below the key
  size_t lo = 0, hi = m_Size;
  // lo and hi are byte positions, not line numbers, so several of them can lead to the same line
  // before the range closes.
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const size_t start = lineAt(mid);
    if (start == m_Size || headAt(start) >= key)
      hi = mid;
    else
      lo = mid + 1;
  }
  for (const char* p = base + lineAt(lo); p < end;) {
    const char* next;
    const char* lineEnd = LineEnd(p, end, &next);
    const char* tab1;
    uint64_t offset, length;
    const char* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(lineEnd - p)));
    const std::string_view head(p, size_t((tab ? tab : lineEnd) - p));
    if (head != key) break;
    // head equals the folded key here, so one view serves as both key and headword. A line that
    // does not parse is passed over without ending the run of equal headwords.
    if (ParseLine(p, lineEnd, &tab1, &offset, &length)) out.push_back(SIndexEntry{head, head, offset, length});
    p = next;
  }
  return out;
}

std::vector<SIndexEntry> CDictdIndex::FindInText(const QString& word) const {
  const std::string key = Fold(word);
  if (key.empty() || !m_pData) return {};
  return FindInPlace(key);
}

std::vector<SIndexEntry> CDictdIndex::Find(const QString& word) const {
  const std::string key = Fold(word);
  if (key.empty())
    return {};
  // Unchecked text may be out of order, so a hit is taken but a miss is not believed: it waits for
  // the check and searches again in the form that was settled. The acquire load pairs with the
  // release in Check and makes the finished table visible.
  if (m_State.load(std::memory_order_acquire) == kState_Unchecked) {
    std::vector<SIndexEntry> found = FindInPlace(key);
    if (!found.empty())
      return found;
    std::unique_lock<std::mutex> lock(m_CheckMutex);
    m_Checked.wait(lock, [this] { return m_State.load(std::memory_order_acquire) != kState_Unchecked; });
  }
  if (m_State.load(std::memory_order_acquire) == kState_InOrder)
    return FindInPlace(key);
  struct SByKey {
    bool operator()(const SIndexEntry& e, std::string_view k) const { return e.key < k; }
    bool operator()(std::string_view k, const SIndexEntry& e) const { return k < e.key; }
  };
  const auto range = std::equal_range(m_Entries.begin(), m_Entries.end(), std::string_view(key), SByKey());
  return std::vector<SIndexEntry>(range.first, range.second);
}

}  // namespace NmDict
