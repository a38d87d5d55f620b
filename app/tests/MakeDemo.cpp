// Makes the demo courseware in the folder given as the second argument: four short English
// sentences with German translations, spoken and written as Welcome.ogg/.mt1/.mn1/.mh1.
// Usage: tellimor_make_demo <program folder with the libraries> <output folder>
#include <QCoreApplication>
#include <cstdio>

#include "shell/tests/SpokenCw.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "tellimor_make_demo: usage: tellimor_make_demo <library folder> <output folder>\n");
    return 1;
  }
  NmTestCw::SSpokenCwPlan plan;
  plan.libDir = QString::fromLocal8Bit(argv[1]);
  plan.outDir = QString::fromLocal8Bit(argv[2]);
  plan.baseName = "Welcome";
  plan.cwName = "Welcome";
  plan.groupName = "Demo";
  plan.lines = {
      {"Welcome to Tellimor.", "Willkommen bei Tellimor."},
      {"Listen to each sentence.", "Hör dir jeden Satz an."},
      {"Then say it aloud.", "Dann sprich ihn laut nach."},
      {"Practice a little every day.", "Übe jeden Tag ein wenig."},
  };
  const QString error = NmTestCw::MakeSpokenCw(plan);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "tellimor_make_demo: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
