/*
 * Keeps one library-wide copy of the initialisation record; SetInit overwrites it in place, so
 * references obtained from Init see the new values.
 */
#include "outside/network/NetState.h"

namespace NmNetwork {
namespace {
NiDll::NiNetwork::SNetworkInit g_init = {nullptr, nullptr, nullptr, nullptr, nullptr};
}

const NiDll::NiNetwork::SNetworkInit& Init() { return g_init; }

void SetInit(const NiDll::NiNetwork::SNetworkInit* init) {
  if (init)
    g_init = *init;
  else
    g_init = NiDll::NiNetwork::SNetworkInit{nullptr, nullptr, nullptr, nullptr, nullptr};
}

}  // namespace NmNetwork
