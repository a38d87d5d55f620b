// Asks a PulseAudio server, as a client of its own, how far behind the sound its playback streams
// and sinks run: what a player's own stream cannot tell about itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/testmedia/PulseClient.h"

namespace NmTestMedia {

struct SSinkInputTiming {
  std::string name;        // the stream's media name
  int64_t bufferUsec = 0;  // queued on the server, not yet handed to the sink
  int64_t sinkUsec = 0;    // handed to the sink, not yet heard
  bool corked = false;
};

struct SSinkTiming {
  int64_t latencyUsec = 0;     // what the sink holds now
  int64_t configuredUsec = 0;  // what it was set to hold
  bool running = false;
};

class CServerTiming {
 public:
  CServerTiming() = default;
  CServerTiming(const CServerTiming&) = delete;
  CServerTiming& operator=(const CServerTiming&) = delete;

  // Connects to the server at an address such as "unix:/path/native"; false with Why() on failure.
  bool Connect(const std::string& server);
  void Disconnect();
  const std::string& Why() const { return m_why; }

  // Every playback stream of the server; false when the server did not answer.
  bool SinkInputs(std::vector<SSinkInputTiming>* out);
  bool Sink(const std::string& name, SSinkTiming* out);

 private:
  CPulseClient m_client;
  std::string m_why;
};

}  // namespace NmTestMedia
