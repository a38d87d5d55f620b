/*
 * Minimal creation page whose button raises the inherited return signal; it always reports the
 * material library as unchanged.
 */
#pragma once

#include "creation/IWCwCreate.h"

class QPushButton;

namespace NmCwCreate {

class WCwCreatePlaceholder : public IWCwCreate {
  Q_OBJECT

 public:
  explicit WCwCreatePlaceholder(QWidget* parent);
  bool iIsMtrlLibChanged() override;
  QPushButton* ReturnButton() const { return m_pReturn; }

 private:
  QPushButton* m_pReturn;
};

}  // namespace NmCwCreate
