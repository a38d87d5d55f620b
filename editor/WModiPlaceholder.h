/*
 * Loads no courseware: iOpenCw keeps only the name and the mode for the getters, ignores posMs and
 * returns 0, and iIsCwSaved stays false throughout.
 */
#pragma once

#include <QString>

#include "editor/IModiContainer.h"

class QPushButton;

namespace NiModify {

class WModiPlaceholder : public IModiContainer {
  Q_OBJECT

 public:
  explicit WModiPlaceholder(QWidget* parent);
  int iOpenCw(const wchar_t* dirBaseName, int mode, int posMs) override;
  bool iIsCwSaved() override;

  QPushButton* ReturnButton() const { return m_pReturn; }
  int Mode() const { return m_iMode; }
  QString DirBaseName() const { return m_DirBaseName; }

 private:
  QPushButton* m_pReturn;
  int m_iMode = 0;
  QString m_DirBaseName;
};

}  // namespace NiModify
