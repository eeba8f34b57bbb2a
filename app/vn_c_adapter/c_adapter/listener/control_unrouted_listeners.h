#pragma once

#include "base_listener.h"

// Listener kinds that the connectors register like the others but that no core message is routed
// to; they declare nothing the bridge calls.
class ControlAudioListener : public BaseListener {};
class ControlFolderShareListener : public BaseListener {};
class ControlPortForwardListener : public BaseListener {};
class ControlPowerListener : public BaseListener {};
