// Feeds arbitrary bytes to a library root as its index file Stavik.dat: the tree is read,
// pruned and sorted as after a scan, looked up by the names it holds, and written again.
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "manager/CCwTreeItem.h"

namespace {

const QString& RootDir() {
  static const QString dir = QString::fromStdString(
      std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/stavik-fuzz-" + std::to_string(getpid()));
  return dir;
}

void Walk(NmStavik::CCwTreeRootItem* root, NmStavik::CCwTreeItemBase* item) {
  for (NmStavik::CCwTreeItemBase* c : item->Children()) {
    root->FindByRelName(c->RelFullName());
    root->FindByFullName(c->FullName());
    Walk(root, c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool made = [] {
    mkdir(RootDir().toUtf8().constData(), 0700);
    std::atexit([] {
      std::remove((RootDir() + "/Stavik.dat").toUtf8().constData());
      rmdir(RootDir().toUtf8().constData());
    });
    return true;
  }();
  (void)made;
  {
    QFile f(RootDir() + "/Stavik.dat");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  NmStavik::SRootCtx ctx;
  NmStavik::CCwTreeRootItem root(&ctx, RootDir());
  {
    NmStavik::CRootLock lock(ctx.mutex);
    root.aLoadXml();
    Walk(&root, &root);
    root.FinishScan();
    root.RecomputeFlags();
  }
  root.aSaveXml();
  return 0;
}
