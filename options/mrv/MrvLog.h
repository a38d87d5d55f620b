// The option library's own log channel: statements become records kept by one global sink
// and handed to subscribed emitters.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace mrv {
namespace util {

struct Timeval {
  long long sec = 0;
  long usec = 0;
};

// Seconds and microseconds since 1970-01-01 00:00 UTC.
Timeval CurrentTimeval();

}  // namespace util

namespace log {

enum { kStatementCapacity = 1024 };

struct LogRecord {
  const char* section = nullptr;
  int severity = 0;
  const char* file = nullptr;
  const char* function = nullptr;
  int line = 0;
  util::Timeval time;
  std::unique_ptr<char[]> text;  // not terminated
  size_t length = 0;

  std::string Text() const { return std::string(text.get(), length); }
};

class Emitter;

class LogSink {
 public:
  explicit LogSink(const std::string& folder);
  ~LogSink();

  // Keeps the record and hands it to every subscribed emitter, in subscription order.
  void Post(LogRecord* record);
  void Subscribe(Emitter* emitter);
  void Unsubscribe(Emitter* emitter);

  size_t RecordCount() const;
  // The record at index (posting order); null outside.
  const LogRecord* Record(size_t index) const;
  const util::Timeval& Created() const { return m_Created; }
  const std::string& Folder() const { return m_sFolder; }

 private:
  mutable std::mutex m_Mutex;
  std::vector<std::unique_ptr<LogRecord>> m_Records;
  std::vector<Emitter*> m_Emitters;
  util::Timeval m_Created;
  std::string m_sFolder;
};

extern LogSink* GlobalSink;

class Emitter {
 public:
  virtual ~Emitter();
  virtual void Receive(const LogRecord& record) = 0;
  void Attach();
  void Detach();
};

// One statement: text written into Stream() (at most 1024 bytes are kept) is posted to the
// global sink when the statement ends. Without a sink nothing is kept.
class LogStatement {
 public:
  LogStatement(const char* section, int severity, const char* file, const char* function, int line);
  ~LogStatement();
  LogStatement(const LogStatement&) = delete;
  LogStatement& operator=(const LogStatement&) = delete;

  std::ostream& Stream() { return m_Stream; }

 private:
  class FixedBuf : public std::streambuf {
   public:
    FixedBuf(char* buffer, size_t size) { setp(buffer, buffer + size); }
    size_t Written() const { return static_cast<size_t>(pptr() - pbase()); }
  };

  std::unique_ptr<char[]> m_pBuffer;
  FixedBuf m_Buf;
  std::ostream m_Stream;
  std::unique_ptr<LogRecord> m_pRecord;
};

}  // namespace log
}  // namespace mrv

#define MRV_LOG_STATEMENT(var, section, severity) \
  ::mrv::log::LogStatement var((section), (severity), __FILE__, __func__, __LINE__)
