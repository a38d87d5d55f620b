// Feeds arbitrary bytes to a library root as its index file Stavik.dat: the tree is read,
// pruned and sorted as after a scan, looked up by the names it holds, and written again. A file
// read straight into the tree gives the tree that the XML store's document gives.
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
  // Read through the XML store's document first: a file the straight reading takes must give the
  // same tree. The document's reading may set a refused file aside; it is written again.
  std::vector<NmStavik::SIndexEntry> viaDocument;
  int documentResult = 0;
  {
    NmStavik::SRootCtx ctx;
    NmStavik::CCwTreeRootItem root(&ctx, RootDir());
    NmStavik::CRootLock lock(ctx.mutex);
    documentResult = root.aLoadXml(NmStavik::CCwTreeRootItem::kIndexRead_Document);
    root.SnapshotChildren(&viaDocument);
  }
  {
    QFile f(RootDir() + "/Stavik.dat");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  NmStavik::SRootCtx ctx;
  NmStavik::CCwTreeRootItem root(&ctx, RootDir());
  {
    NmStavik::CRootLock lock(ctx.mutex);
    const int result = root.aLoadXml();
    if (ctx.indexStreamed) {
      std::vector<NmStavik::SIndexEntry> streamed;
      root.SnapshotChildren(&streamed);
      if (result != 0 || documentResult != 0 || !(streamed == viaDocument)) std::abort();
    }
    Walk(&root, &root);
    root.FinishScan();
    root.RecomputeFlags();
  }
  root.aSaveXml();
  return 0;
}
