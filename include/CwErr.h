// Result codes of the courseware data library (0 = success).
#pragma once

enum EnCwErr {
  kCwErr_Success = 0,
  kCwErr_Unknown = 0x10000000,
  kCwErr_BadArg = 0x10000001,
  kCwErr_BadDirName = 0x10000002,
  kCwErr_TrgtDilgInvalid = 0x10000003,
  kCwErr_NatvDilgInvalid = 0x10000004,
  kCwErr_TrgtOpen = 0x10000005,
  kCwErr_TrgtNotExist = 0x10000006,
  kCwErr_TrgtUnreadable = 0x10000007,
  kCwErr_TrgtSave = 0x10000008,
  kCwErr_TrgtVersion = 0x10000009,
  kCwErr_TrgtFormat = 0x1000000a,
  kCwErr_TrgtNotLoaded = 0x1000000b,
  kCwErr_NatvOpen = 0x1000000c,
  kCwErr_NatvUnreadable = 0x1000000d,
  kCwErr_NatvSave = 0x1000000e,
  kCwErr_NatvVersion = 0x1000000f,
  kCwErr_NatvFormat = 0x10000010,
  kCwErr_SettingLoad = 0x10000011,
  kCwErr_PrivUnreadable = 0x10000012,
  kCwErr_PrivSave = 0x10000013,
  kCwErr_PrivVersion = 0x10000014,
  kCwErr_PrivFormat = 0x10000015,
  kCwErr_NatvNotExist = 0x10000016,
  kCwErr_PrivNotExist = 0x10000017,
  kCwErr_HashName = 0x10000018,
  kCwErr_AuthorLoad = 0x10000019,
  kCwErr_AuthorFormat = 0x1000001a,
  kCwErr_AuthorSave = 0x1000001b,
  kCwErr_NotLoaded = 0x1000001c,
  // A courseware name so long that the names of its files would not fit.
  kCwErr_NameTooLong = 0x1000001d,
  // The learning history was saved by another Tellimor since this one opened the courseware.
  kCwErr_PrivChanged = 0x1000001e,
  // Another Tellimor held the courseware's lock (its save under way) longer than the wait.
  kCwErr_Busy = 0x1000001f,
  // The courseware's files on disk are of another courseware (another hash name) than the one
  // opened: the courseware was replaced since it was opened.
  kCwErr_CwReplaced = 0x10000020,
};

// What keeps the learning kept after failed saves of a courseware from being written (as the last
// learning load of it found), or that none is kept.
enum EnKeptLrnBar {
  kKeptLrn_None = -1,        // no learning is kept for it
  kKeptLrn_Waits = 0,        // a save of it failed: the next learning load of it takes it in
  kKeptLrn_MadeAnew = 1,     // the courseware was made anew since (another hash name): it cannot go into it
  kKeptLrn_ReadOnly = 2,     // its history cannot be written where it lies now
  kKeptLrn_Missing = 3,      // its target script is not there any more
  kKeptLrn_Unloadable = 4,   // it could not be loaded for another reason (its load's code tells)
};

// Load modes of the courseware object.
enum EnCwLoadMode { kCwLoad_None = 0, kCwLoad_Lrn = 1, kCwLoad_Modi = 2 };

// Level kinds of a dialogue; 0 and 5 name no level.
enum EnDilgDiffKind {
  kDilgDiff_None = 0,
  kDilgDiff_Im = 1,  // importance
  kDilgDiff_Ls = 2,  // listening difficulty
  kDilgDiff_Pr = 3,  // speaking difficulty
  kDilgDiff_Vo = 4,
  kDilgDiff_Unused = 5,
  kDilgDiff_Wr = 6,
};
