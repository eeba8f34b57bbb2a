#pragma once
// The adapter of the one virtual device: installs the speaker and microphone endpoints (a
// topology and a wave filter each, joined by physical connections) and owns the mixer state.

#include "mixer_state.h"
#include "topology_miniport.h"
#include "wave_miniport.h"

#include <atomic>
#include <string>
#include <vector>

namespace vaudio {

struct PhysicalLink {
    ULONG topologyPin;
    ULONG wavePin;
    ULONG direction;  // 0: topology pin feeds wave pin; 1: wave pin feeds topology pin
};

struct EndpointPair {
    DeviceKind kind;
    const char16_t* topologyName;
    const char16_t* waveName;
    USHORT maxChannels;
    const PhysicalLink* links;
    ULONG linkCount;
};

const EndpointPair& SpeakerPair();
const EndpointPair& MicrophonePair();

class AudioAdapter final {
 public:
    // STATUS_DEVICE_BUSY while another adapter object exists.
    static NTSTATUS Create(AudioAdapter** out, DEVICE_OBJECT* device);
    ULONG AddRef();
    ULONG Release();

    NTSTATUS InstallEndpoint(const EndpointPair& pair);
    void ReleaseSubdevices();
    MixerState& mixer() { return *_mixer; }
    static bool Exists();
    // Trace events go to the port's event helper; none is attached in this build.
    NTSTATUS TraceEvent(ULONG type, ULONGLONG a, ULONGLONG b, ULONGLONG c, ULONGLONG d);

 private:
    AudioAdapter() = default;
    ~AudioAdapter();
    NTSTATUS linkFilters(const EndpointPair& pair);

    std::atomic<ULONG> _references{1};
    DEVICE_OBJECT* _device = nullptr;
    ULONG _powerState = 1;
    MixerState* _mixer = nullptr;
    std::vector<std::u16string> _subdevices;
};

} // namespace vaudio
