// What the tests' stand-in of the subtitle library answers and records; the tests reach it through
// the library's export "FakeScribaControl" and set it back with "FakeScribaReset".
#pragma once

enum { kFakeScribaEntries = 8, kFakeScribaMaxCandidates = 8, kFakeScribaNameLen = 32 };

struct SFakeScribaCandidate {
  wchar_t name[kFakeScribaNameLen];
  double confidence;
};

struct SFakeScribaControl {
  // Answers.
  int initResult;    // of InitDll
  int detectResult;  // of iDetect
  int candidateCount;
  SFakeScribaCandidate candidates[kFakeScribaMaxCandidates];
  int loadResult;   // of the loader's iLoad (0)
  int readLines;    // its line counts after a load that succeeded (1 and 0)
  int unreadLines;
  // Records.
  int entry[kFakeScribaEntries];  // calls per table entry
  void* sink;                     // what InitDll was handed
  int detectorsAlive;
  int loadersAlive;
  int detectCalls;
  int clearCalls;
  int loadContentCalls;
  wchar_t lastDetected[512];  // the path of the last iDetect
  wchar_t lastLoaded[kFakeScribaNameLen];  // the charset of the last iLoadContent
  int callsAtLastDeath;
  int loadCalls;               // of the loader's iLoad
  unsigned long loadThread;    // pthread_self() of the last one  // detectCalls + loadContentCalls + clearCalls when a detector was last deleted
};

typedef SFakeScribaControl* (*PfnFakeScribaControl)();
typedef void (*PfnFakeScribaReset)();
