// The model of the library picker: roots and libraries only.
#pragma once

#include "manager/CListTreeModelBase.h"

namespace UiStavik {

class TListLibTreeModel : public CListTreeModelBase {
  Q_OBJECT

 public:
  explicit TListLibTreeModel(QObject* parent = nullptr);
};

}  // namespace UiStavik
