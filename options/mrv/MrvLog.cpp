/*
 * Carries log statements from the code that writes them to the emitters. A LogStatement collects
 * text in a fixed buffer and, when destroyed, gives its record to GlobalSink, which stores it and
 * calls Receive on the subscribers. The sink's mutex guards the record and emitter lists and is
 * not recursive, so the sink posts its own messages while the mutex is free.
 */
#include "options/mrv/MrvLog.h"

#include <algorithm>
#include <chrono>

namespace mrv {
namespace util {

Timeval CurrentTimeval() {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  Timeval tv;
  // 1500000 microseconds give sec 1 and usec 500000.
  tv.sec = static_cast<long long>(us / 1000000);
  tv.usec = static_cast<long>(us % 1000000);
  return tv;
}

}  // namespace util

namespace log {

LogSink* GlobalSink = nullptr;

LogSink::LogSink(const std::string& folder) : m_Created(util::CurrentTimeval()), m_sFolder(folder) {}

LogSink::~LogSink() {
  if (GlobalSink == this) GlobalSink = nullptr;
}

void LogSink::Post(LogRecord* record) {
  // The list is copied so that emitters run without the lock; a Receive that logs comes back into
  // Post and would otherwise block on it.
  std::vector<Emitter*> emitters;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Records.emplace_back(record);
    emitters = m_Emitters;
  }
  for (Emitter* e : emitters) e->Receive(*record);
}

void LogSink::Subscribe(Emitter* emitter) {
  {
    // The block ends the statement, and so posts it, before the lock below is taken. The new
    // emitter does not get this message.
    MRV_LOG_STATEMENT(st, "mrv/log/emitter/subscribe", 4);
    st.Stream() << "Subscribe: " << static_cast<const void*>(emitter);
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Emitters.push_back(emitter);
}

void LogSink::Unsubscribe(Emitter* emitter) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Removes every entry of this emitter, also when it subscribed more than once.
    m_Emitters.erase(std::remove_if(m_Emitters.begin(), m_Emitters.end(), [emitter](Emitter* e) { return e == emitter; }),
                     m_Emitters.end());
  }
  // Posted after the removal, so the leaving emitter does not get it; when ~Emitter is the caller,
  // the derived Receive is already gone.
  MRV_LOG_STATEMENT(st, "mrv/log/emitter/unsubscribe", 4);
  st.Stream() << "Un-Ssubscribe: " << static_cast<const void*>(emitter);
}

size_t LogSink::RecordCount() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Records.size();
}

const LogRecord* LogSink::Record(size_t index) const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return index < m_Records.size() ? m_Records[index].get() : nullptr;
}

Emitter::~Emitter() { Detach(); }

void Emitter::Attach() {
  if (GlobalSink) GlobalSink->Subscribe(this);
}

void Emitter::Detach() {
  if (GlobalSink) GlobalSink->Unsubscribe(this);
}

LogStatement::LogStatement(const char* section, int severity, const char* file, const char* function,
                           int line)
    : m_pBuffer(new char[kStatementCapacity]),
      m_Buf(m_pBuffer.get(), kStatementCapacity),
      m_Stream(&m_Buf),
      m_pRecord(new LogRecord) {
  m_pRecord->section = section;
  m_pRecord->severity = severity;
  m_pRecord->file = file;
  m_pRecord->function = function;
  m_pRecord->line = line;
  m_pRecord->time = util::CurrentTimeval();
}

LogStatement::~LogStatement() {
  m_pRecord->length = m_Buf.Written();
  m_pRecord->text = std::move(m_pBuffer);
  // The sink owns the record from here on; without a sink the unique_ptr frees it.
  if (GlobalSink) GlobalSink->Post(m_pRecord.release());
}

}  // namespace log
}  // namespace mrv
