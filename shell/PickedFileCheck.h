// The check of a file or folder a learner picked as input, before anything opens it: the file
// layer's answer told in words, or nothing when it may be read.
#pragma once

#include <QString>

namespace NmPickedInput {

enum EnPickedKind {
  kPicked_Text,   // subtitles, lyrics, plain text, VobSub indexes: read whole
  kPicked_Media,  // audio, films, VobSub pictures: read in parts
};

// The refusal of path as a pick of kind ("… is not a regular file.", "… is larger than 64 MiB."),
// or an empty string when it is a regular file within the kind's bound. Never blocks, reads
// nothing of the file.
QString FileRefusal(const QString& path, EnPickedKind kind);
// The same for a DVD: a folder, not a link, whose entries are regular media files within the
// bound or folders of them one level down; a disc image within the bound; a disc drive.
QString DvdRefusal(const QString& path);
// The text of err (an answer of the file layer's checks) for path, whose bound is maxBytes.
QString RefusalText(const QString& path, int err, long long maxBytes);

}  // namespace NmPickedInput
