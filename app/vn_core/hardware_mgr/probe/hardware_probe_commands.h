#pragma once

class HostProbe;

// The hardware manager's probe commands: load, op <operation> <sn> [args], caps <model>,
// icon <sn>; each answers one JSON line.
void registerHardwareProbeCommands(HostProbe& probe);
