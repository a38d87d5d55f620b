// A damaged file of the program folder's Usr/ is kept as "<file>.bad": whatever a hostile folder
// put at that name is replaced by the copy, never written through nor waited for, and a fake home
// folder beside Usr/ stays as it was.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "base/tests/Watchdog.h"
#include "options/tests/TestUtil.h"
#include "platform/tests/VictimFiles.h"

namespace NmTest {

// start reads file (holding damaged) and keeps its copy; root holds Usr/ and the fake home.
inline void ExpectBadCopyReplacesWhatStandsAtItsName(const std::string& root, const std::string& name,
                                                     const std::string& damaged,
                                                     const std::function<void(const std::string& file)>& start) {
  using NmTestVictims::CFakeHome;
  CFakeHome home(root);
  const std::string usr = root + "/Usr";
  ASSERT_EQ(::mkdir(usr.c_str(), 0755), 0);
  const std::string file = usr + "/" + name, bad = file + ".bad";
  for (int kind = 0; kind < CFakeHome::kPlantCount; ++kind) {
    const std::string what = CFakeHome::PlantText(kind);
    SCOPED_TRACE(what);
    ::unlink(bad.c_str());
    ASSERT_EQ(home.Plant(kind, bad, name + ".bad"), 0);
    ASSERT_TRUE(WriteFileBytes(file, damaged));
    {
      CWatchdog dog(10, "the start with " + name + ".bad as " + what);
      start(file);
    }
    struct stat st;
    ASSERT_EQ(::lstat(bad.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(ReadFileBytes(bad), damaged);
    EXPECT_EQ(home.Changes(), "");
  }
}

}  // namespace NmTest
