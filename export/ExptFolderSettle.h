// What export runs that were cut off left in a folder, settled when the folder becomes the export
// folder: each pair (".mp3" and ".lrc" of one name) whole again, old or new, and the run's files
// gone.
#pragma once

#include <string>
#include <vector>

namespace NmExptMp3 {
namespace NsEngine {

// Settles every pair of folder that a journal of an export names: its journal finished or
// taken back and what it names removed, each pair under its lock, which is taken without waiting
// (a pair whose lock another holds is its holder's, and is left). A lock file of an export's name
// ("<name>.mp3.lock") goes only when it is empty and free. Nothing else is touched, whatever its
// name: no journal names it. A journal that does not read as one of an export of its name is left
// as it is, and its pair with it.
// 0 (also for a folder that is not there), or the error of the listing; what could not be
// settled is told in notes, one line a pair. For a worker: it may wait on a slow medium.
int SettleExportFolder(const std::string& folder, std::vector<std::string>* notes = nullptr);

}  // namespace NsEngine
}  // namespace NmExptMp3
