// What the network library keeps from its initialisation: a copy of the program's record.
#pragma once

#include "outside/Network.h"

namespace NmNetwork {

// The record as InitDll received it; every pointer null before InitDll and after UninitDll.
const NiDll::NiNetwork::SNetworkInit& Init();
void SetInit(const NiDll::NiNetwork::SNetworkInit* init);

}  // namespace NmNetwork
