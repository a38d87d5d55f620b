// Ids and priorities of threads and processes. Each call returns its error (0 or an error number).
#pragma once

namespace NmPlatform {

// The kernel's id of the calling thread, and the id of the process.
int CurrentThreadId();
int CurrentProcessId();

// The nice value of the thread with the kernel id tid (on Linux a thread's own): 0, or the error.
int GetThreadNice(int tid, int* nice);
int SetThreadNice(int tid, int nice);

}  // namespace NmPlatform
