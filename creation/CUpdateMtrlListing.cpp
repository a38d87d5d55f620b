/*
 * Collects old courseware into a flat list of items, either from a single file path or by walking
 * the courseware manager's tree below a folder. AddMtrlDir gets a lister for the folder and passes
 * each root node to AddQuendelItem, which recurses until it meets courseware nodes and appends
 * them. Counts are summed on the way back up, while the items gather in m_Items across calls until
 * Clear.
 */
#include "creation/CUpdateMtrlListing.h"

#include <memory>
#include <stdexcept>

#include "QuendelIntf.h"
#include "base/DbgGlobal.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"

namespace NmCwCreate {
namespace NwUpdate {

using NiDll::NiQuendel::IQuendel;
using NiDll::NiQuendel::IQuendelItem;

namespace {

QString Utf16(const ushort* s) { return s ? QString::fromUtf16(s) : QString(); }

// The part before the last "/", or the whole path when it holds none.
QString PathDir(const QString& path) {
  const int slash = path.lastIndexOf('/');
  return slash < 0 ? path : path.left(slash);
}

QString WithSlash(const QString& dir) { return dir.endsWith('/') ? dir : dir + '/'; }

}  // namespace

const SUpdateMtrlItem& CUpdateMtrlListing::Item(int index) const {
  if (index < 0 || index >= m_Items.size()) throw std::out_of_range("CUpdateMtrlListing::Item");
  return m_Items[index];
}

IQuendel* CUpdateMtrlListing::NewLister(const QString& folder) {
  IQuendel* lister = NiDll::NiStavik::CStavikDllWrapper::NewMtrlLibMgr();
  if (!lister) return nullptr;
  lister->iSetMtrlFileExt(GetMtrlV2Ext());
  lister->iSetRootDir(folder.toStdWString().c_str());
  return lister;
}

int CUpdateMtrlListing::AddMtrlFile(const QString& path) {
  // "/a/b/c.x.old" gives the root "/a/b/", an empty subfolder and the name "c.x", as only the last
  // dot counts.
  const int slash = path.lastIndexOf('/');
  QString name = slash < 0 ? path : path.mid(slash + 1);
  const int dot = name.lastIndexOf('.');
  if (dot >= 0) name.truncate(dot);
  m_Items.push_back({slash < 0 ? QString() : path.left(slash + 1), QString(), name});
  return 0;
}

int CUpdateMtrlListing::AddMtrlDir(const QString& folder, int* count) {
  int sum = 0;
  // Owns the lister, so the tree is released on return; the items keep their own strings.
  std::unique_ptr<IQuendel> lister(NewLister(folder));
  if (lister) {
    for (int i = 0; i < lister->iGetRootCount(); ++i) {
      int n = 0;
      AddQuendelItem(lister->iGetRootItem(i), folder, &n);
      sum += n;
    }
  }
  if (count) *count = sum;
  return 0;
}

int CUpdateMtrlListing::AddQuendelItem(IQuendelItem* node, const QString& rootDir, int* count) {
  int sum = 0;
  // A courseware node ends the descent, so its children are not visited. A null node counts 0.
  if (node && node->iGetType() == NiDll::NiQuendel::kQuendelItem_Mtrl) {
    const QString root = WithSlash(rootDir);
    const QString dir = WithSlash(PathDir(Utf16(node->iGetFullName())));
    // Cuts by length, so rootDir must be the folder the lister was opened on: root "/m/" and dir
    // "/m/en/u1/" give "en/u1/".
    const QString rel = dir.size() > root.size() ? dir.mid(root.size()) : QString();
    m_Items.push_back({root, rel, Utf16(node->iGetName())});
    sum = 1;
  } else if (node) {
    for (int i = 0; i < node->iGetChildCount(); ++i) {
      IQuendelItem* child = node->iGetChild(i);
      // A null child becomes -1 and is logged and skipped like an unknown type; its siblings are
      // still read.
      const int type = child ? child->iGetType() : -1;
      if (type < 0 || type > 2) {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_CwC, 1, "NmCwCreate::NwUpdate::CUpdateMtrlListing::AddQuendelItem",
               "Prog error: incorrect itemType: %d\n", type);
        continue;
      }
      int n = 0;
      AddQuendelItem(child, rootDir, &n);
      sum += n;
    }
  }
  if (count) *count = sum;
  return 0;
}

}  // namespace NwUpdate
}  // namespace NmCwCreate
