// Messages for the result codes of the subtitle loader library's loaders and charset detector.
#pragma once

#include <QString>

class QWidget;

namespace NiDll {
namespace NiScribasLoader {
namespace CErrorProcessing {

// The translated message of a loader code, naming the file when name is not empty ("Cannot load
// the subtitle file "name": " and the code's reason); "" for 0x40003 and for any code outside
// the table.
QString GetLoaderErrText(int code, const QString& name);
// The same table for the detector's codes.
QString GetDetectorErrText(int code);
// A modal warning box "Error" with the message and one OK button for the codes 0x40000 to
// 0x40003; nothing for any other code.
void ShowLoaderError(int code, const QString& name, QWidget* parent);

}  // namespace CErrorProcessing
}  // namespace NiScribasLoader
}  // namespace NiDll
