// Messages for the MP3-length library's result codes.
#pragma once

#include <QString>

class QWidget;

namespace NiDll {
namespace NiZemlin {

class CErrorProcessing {
 public:
  // "Unknown error!" for kZemlinErr_Unknown, "" for every other code (the name is not used).
  static QString GetErrorText(int code, const QString& name);
  // A modal warning box "Error" with that message and one OK button; nothing for other codes.
  static void ShowError(int code, const QString& name, QWidget* parent);
};

}  // namespace NiZemlin
}  // namespace NiDll
