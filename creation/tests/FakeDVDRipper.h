// A ripper whose disc, answers and reports a test scripts. Its reports go through the callback
// the wizard hands it, as the library's would; iStopRipping reports a stopped rip like the
// library does.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <string>
#include <vector>

#include "outside/VobSub.h"

namespace NmTest {

// Stands in for a DVD ripper library with an in-memory disc. Title sets hold program chains, which
// hold angles and streams, and each level hands out pointers into its own vector, or null for an
// index out of range. A test fills the code queues and the disc, then the code under test
// searches, reads the title sets, selects an angle and starts. The fake counts or records those
// calls for the test to check.
struct SFakeStream : NiDll::NiDVDRipper::IStream {
  SFakeStream(int type, std::string name) : m_Type(type), m_Name(std::move(name)) {}
  int iGetType() override { return m_Type; }
  const char* iGetName() override { return m_Name.c_str(); }
  int m_Type;
  std::string m_Name;
};

struct SFakeStreamList : NiDll::NiDVDRipper::IStreamList {
  int iGetCount() override { return int(m_Items.size()); }
  NiDll::NiDVDRipper::IStream* iGetItem(int i) override {
    return i >= 0 && i < iGetCount() ? &m_Items[i] : nullptr;
  }
  std::vector<SFakeStream> m_Items;
};

struct SFakeAngle : NiDll::NiDVDRipper::IAngle {
  SFakeAngle(int seconds, int kilobytes) : m_Len(seconds), m_Size(kilobytes) {}
  int iGetLength() override { return m_Len; }
  int iGetSize() override { return m_Size; }
  int m_Len;
  int m_Size;
};

struct SFakePgc : NiDll::NiDVDRipper::IPgc {
  int iGetCount() override { return int(m_Angles.size()); }
  NiDll::NiDVDRipper::IAngle* iGetItem(int i) override { return i >= 0 && i < iGetCount() ? &m_Angles[i] : nullptr; }
  std::vector<SFakeAngle> m_Angles;
  SFakeStreamList m_Streams;
};

struct SFakeVts : NiDll::NiDVDRipper::IVts {
  int iGetCount() override { return int(m_Pgcs.size()); }
  NiDll::NiDVDRipper::IPgc* iGetItem(int i) override { return i >= 0 && i < iGetCount() ? &m_Pgcs[i] : nullptr; }
  // The index picks a program chain of this title set, since streams are kept per chain and not
  // per set.
  NiDll::NiDVDRipper::IStreamList* iGetStreamList(int pgc) override {
    return pgc >= 0 && pgc < iGetCount() ? &m_Pgcs[pgc].m_Streams : nullptr;
  }
  std::vector<SFakePgc> m_Pgcs;
};

struct SFakeVtsList : NiDll::NiDVDRipper::IVtsList {
  int iGetCount() override { return int(m_Sets.size()); }
  NiDll::NiDVDRipper::IVts* iGetItem(int i) override { return i >= 0 && i < iGetCount() ? &m_Sets[i] : nullptr; }
  std::vector<SFakeVts> m_Sets;
};

// One title set per entry, each with one program chain of one angle and the given streams
// ("a:" audio, "s:" subtitle).
inline SFakeVtsList MakeDisc(const std::vector<std::pair<int, int>>& angles,
                             const std::vector<std::string>& streams = {"a:en AC3 2ch", "s:en"}) {
  SFakeVtsList disc;
  for (const auto& a : angles) {
    SFakeVts vts;
    SFakePgc pgc;
    pgc.m_Angles.emplace_back(a.first, a.second);
    // The first letter picks the type and the name starts after the two-character prefix: "a:en
    // AC3 2ch" becomes type 1 named "en AC3 2ch", "s:en" type 2 named "en". Any first letter but
    // 'a' gives type 2, and an entry shorter than two characters makes substr throw.
    for (const std::string& s : streams) pgc.m_Streams.m_Items.emplace_back(s[0] == 'a' ? 1 : 2, s.substr(2));
    vts.m_Pgcs.push_back(pgc);
    disc.m_Sets.push_back(vts);
  }
  return disc;
}

class CFakeDVDRipper : public NiDll::NiDVDRipper::IDVDSubRipper {
 public:
  // The disc it finds: a real VIDEO_TS folder of regular files, as the page checks it.
  explicit CFakeDVDRipper(bool* deleted = nullptr) : m_pDeleted(deleted) {
    const QString vts = m_Disk.path() + "/VIDEO_TS";
    QDir().mkpath(vts);
    QFile ifo(vts + "/VIDEO_TS.IFO");
    if (ifo.open(QIODevice::WriteOnly)) ifo.write("DVDVIDEO-VMG");
    m_VtsPath = vts.toStdString();
  }
  ~CFakeDVDRipper() override {
    if (m_pDeleted) *m_pDeleted = true;
  }

  int iSetCallback(IDVDSubRipperCallback* cb) override {
    m_pCallback = cb;
    return 0;
  }
  // Each call uses up one scripted code, and an empty queue means success. With {5, 0} the first
  // search returns 5 and the path and disc name stay empty; the second returns 0 and both appear.
  // A later failure hides them again.
  int iSearchDVD() override {
    ++m_Searches;
    int code = m_SearchCodes.empty() ? 0 : m_SearchCodes.front();
    if (!m_SearchCodes.empty()) m_SearchCodes.pop_front();
    m_Found = code == 0;
    return code;
  }
  int iReserved() override { return 0; }
  const char* iGetVtsPath() override { return m_Found ? m_VtsPath.c_str() : ""; }
  const wchar_t* iGetDiscName() override { return m_Found ? m_DiscName.c_str() : L""; }
  int iReadTitleSets() override {
    ++m_Reads;
    // The library frees the old tree on every read: old pointers must not be used any more.
    m_Tree = SFakeVtsList();
    // The tree is already empty here, so a non-zero code leaves no title sets. Success copies
    // m_Disc, so a test can change the disc between reads without touching the tree already handed
    // out.
    int code = m_ReadCodes.empty() ? 0 : m_ReadCodes.front();
    if (!m_ReadCodes.empty()) m_ReadCodes.pop_front();
    if (code == 0) m_Tree = m_Disc;
    return code;
  }
  NiDll::NiDVDRipper::IVtsList* iGetTitleSets() override { return &m_Tree; }
  int iSelectAngle(int vts, int pgc, int angle) override {
    // The choice is recorded even when m_SelectCode reports a failure, and the indexes are not
    // checked against the tree.
    m_Selected = {vts, pgc, angle};
    return m_SelectCode;
  }
  int iSetOutputPath(const char* base) override {
    // A null path is stored as empty, because a std::string must not be assigned from a null
    // pointer.
    m_OutputPath = base ? base : "";
    return 0;
  }
  // Only counts the call; progress or an end must be sent through m_pCallback.
  int iStartRipping() override {
    ++m_Starts;
    return 0;
  }
  int iStopRipping() override {
    ++m_Stops;
    // The callback runs before this call returns, whether or not a rip was started.
    if (m_pCallback) m_pCallback->OnError(NiDll::NiDVDRipper::kDVDRipErr_Ready);
    return 0;
  }

  IDVDSubRipperCallback* m_pCallback = nullptr;
  std::deque<int> m_SearchCodes;
  std::deque<int> m_ReadCodes;
  int m_SelectCode = 0;
  QTemporaryDir m_Disk;
  std::string m_VtsPath;
  std::wstring m_DiscName = L"MOVIE";
  SFakeVtsList m_Disc = MakeDisc({{100, 1024}});
  SFakeVtsList m_Tree;
  bool m_Found = false;
  int m_Searches = 0;
  int m_Reads = 0;
  int m_Starts = 0;
  int m_Stops = 0;
  std::vector<int> m_Selected;
  std::string m_OutputPath;

 private:
  // Not owned; when given, the flag must outlive the ripper, whose destructor writes true to it
  // and never sets it to false beforehand.
  bool* m_pDeleted;
};

}  // namespace NmTest
