// The box of a file the program needs and does not find.
#pragma once

#include <QString>

class QWidget;

namespace NiDll {

class CBaseErrorProcessing {
 public:
  // When exists is false: a warning box over parent, "File not exist: <name>!", one OK button.
  static void ShowFileNotExist(bool exists, const QString& name, QWidget* parent);
};

}  // namespace NiDll
