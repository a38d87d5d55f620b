// The debug log's file: a stdio stream on a UTF-8 path, continued when recent, started afresh
// when older than six hours, and forced out by a count of writes and by time. Only a regular
// file of one name is continued; whatever else stands at the name is replaced by a new file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/CStopWatch.h"
#include "platform/PlatformLog.h"

namespace NmDbg {

class IFile {
 public:
  virtual int Open(const char* path) = 0;  // 0 when open, -1 otherwise
  virtual int Close() = 0;
  virtual bool IsOpen() = 0;
  virtual int Write(const char* line) = 0;  // the characters up to the terminating zero
  virtual int Flush() = 0;                  // applies the flush rule after a write
  virtual ~IFile() {}
  // Hands buffered lines to the system; the writer calls it when its queue has gone quiet.
  virtual int Commit() = 0;
  // Write with the length known.
  virtual int Write(const char* line, size_t length) = 0;
  // Microseconds since the file was opened, and the flush rule applied with a time read so: a
  // writer of many lines reads the clock once for a few of them.
  virtual double ElapsedUs() = 0;
  virtual int FlushAt(double elapsedUs) = 0;
};

class CFileWin7 : public IFile {
 public:
  // A file last modified longer ago than this is started afresh.
  static const int64_t kMaxAppendAgeSec = 21600;

  CFileWin7();
  ~CFileWin7() override;
  CFileWin7(const CFileWin7&) = delete;
  CFileWin7& operator=(const CFileWin7&) = delete;

  int Open(const char* path) override;
  int Close() override;
  bool IsOpen() override { return m_file.IsOpen(); }
  int Write(const char* line) override;
  int Write(const char* line, size_t length) override;
  int Flush() override;
  int Commit() override;
  double ElapsedUs() override { return m_timer.GetElapsedUs(); }
  int FlushAt(double elapsedUs) override;

  // Number of Flush calls of the process, shared by all log files.
  static int FlushCallCount();

 private:
  void ForceOut(bool toDisk);

  NmPlatform::CLogFile m_file;
  CPerfTimer m_timer;
  double m_lastFlushUs = 0.0;
  double m_lastWriteUs = 0.0;
};

}  // namespace NmDbg
