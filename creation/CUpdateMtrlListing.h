// The old courseware an update run works through: one item per old courseware, in the order the
// inputs named them, each split into the added root folder, the folder below it and the name.
#pragma once

#include <QString>
#include <QVector>

namespace NiDll {
namespace NiQuendel {
class IQuendel;
class IQuendelItem;
}  // namespace NiQuendel
}  // namespace NiDll

namespace NmCwCreate {
namespace NwUpdate {

struct SUpdateMtrlItem {
  QString strRootDir;  // ends with "/"
  QString strSubDir;   // empty or ends with "/"
  QString strName;     // base name without extension
};

class CUpdateMtrlListing {
 public:
  CUpdateMtrlListing() = default;
  virtual ~CUpdateMtrlListing() = default;

  int Count() const { return m_Items.size(); }
  // An index out of range throws std::out_of_range.
  const SUpdateMtrlItem& Item(int index) const;
  void Clear() { m_Items.clear(); }

  // One item for an old courseware file (its existence is not checked). 0.
  int AddMtrlFile(const QString& path);
  // One item for every old courseware at or below the folder; their number in *count (0 when the
  // courseware manager gives no lister). 0.
  int AddMtrlDir(const QString& folder, int* count);
  // The old courseware at or below the node; their number in *count. 0.
  int AddQuendelItem(NiDll::NiQuendel::IQuendelItem* node, const QString& rootDir, int* count);

  // A lister of the courseware manager over the folder, or null when the manager is missing.
  static NiDll::NiQuendel::IQuendel* NewLister(const QString& folder);

 private:
  QVector<SUpdateMtrlItem> m_Items;
};

}  // namespace NwUpdate
}  // namespace NmCwCreate
