#pragma once
// The control device through which one user-mode client exchanges PCM with the endpoints, and
// the driver-wide state behind it: the exchange of two rings, the in-use flags and the events.

#include "ks/io.h"

namespace vaudio {

NTSTATUS CreateControlDevice(DRIVER_OBJECT* driver);
// Puts the saved dispatch routines back and deletes the link and the device.
void RemoveControlDevice(DRIVER_OBJECT* driver);
bool IsControlDevice(const DEVICE_OBJECT* device);
void InitializeControlLock();
void MarkControlLockUninitialized();
// Drops the exchange and releases the three events; waits out any stream path using them.
void CloseExchange();

// From the wave miniport: an endpoint went into or out of use.
void SpeakerActive(bool active);
void MicrophoneActive(bool active);

// From the stream clocks.
bool SpeakerEnabled();
bool MicrophoneEnabled();
ULONG MicrophoneRingCapacity();
ULONG SpeakerWrite(const uint8_t* bytes, ULONG length);
ULONG MicrophoneRead(uint8_t* buffer, ULONG length);
void SignalSpeakerDataEvent();
void SignalMicrophoneDataEvent();

} // namespace vaudio
