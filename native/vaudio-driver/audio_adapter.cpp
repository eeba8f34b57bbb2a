#include "audio_adapter.h"

#include <algorithm>
#include <new>

namespace vaudio {
namespace {

constexpr ULONG kTagAdapter = VnKsTag("SyAu");
constexpr ULONG kTagMixer = VnKsTag("MSAS");
std::atomic<bool> g_adapterExists{false};

constexpr PhysicalLink kSpeakerLinks[] = {{0, 1, 1}};
constexpr PhysicalLink kMicLinks[] = {{1, 0, 0}};
const EndpointPair kSpeaker{DeviceKind::Speaker, u"PexaTopologySpeaker", u"PexaWaveSpeaker", 2, kSpeakerLinks, 1};
const EndpointPair kMicrophone{DeviceKind::Microphone, u"PexaTopologyMicArray1", u"PexaWaveMicArray1", 2, kMicLinks,
                               1};

} // namespace

const EndpointPair& SpeakerPair() { return kSpeaker; }
const EndpointPair& MicrophonePair() { return kMicrophone; }

bool AudioAdapter::Exists() { return g_adapterExists.load(); }

NTSTATUS AudioAdapter::Create(AudioAdapter** out, DEVICE_OBJECT* device)
{
    *out = nullptr;
    bool expected = false;
    if (!g_adapterExists.compare_exchange_strong(expected, true))
        return STATUS_DEVICE_BUSY;
    void* memory = ExAllocatePool2(POOL_FLAG_NON_PAGED, sizeof(AudioAdapter), kTagAdapter);
    if (!memory) {
        g_adapterExists = false;
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    auto* adapter = new (memory) AudioAdapter;
    adapter->_device = device;
    void* mixer = ExAllocatePool2(POOL_FLAG_NON_PAGED, sizeof(MixerState), kTagMixer);
    if (!mixer) {
        adapter->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    adapter->_mixer = new (mixer) MixerState;
    adapter->_mixer->reset();
    *out = adapter;
    return STATUS_SUCCESS;
}

AudioAdapter::~AudioAdapter()
{
    if (_mixer) {
        _mixer->~MixerState();
        ExFreePoolWithTag(_mixer, kTagMixer);
    }
    g_adapterExists = false;
}

ULONG AudioAdapter::AddRef() { return _references.fetch_add(1) + 1; }

ULONG AudioAdapter::Release()
{
    const ULONG left = _references.fetch_sub(1) - 1;
    if (left == 0) {
        this->~AudioAdapter();
        ExFreePoolWithTag(this, kTagAdapter);
    }
    return left;
}

NTSTATUS AudioAdapter::TraceEvent(ULONG, ULONGLONG, ULONGLONG, ULONGLONG, ULONGLONG) { return STATUS_SUCCESS; }

NTSTATUS AudioAdapter::linkFilters(const EndpointPair& pair)
{
    for (ULONG i = 0; i < pair.linkCount; ++i) {
        const PhysicalLink& link = pair.links[i];
        NTSTATUS status = STATUS_SUCCESS;
        if (link.direction == 0)
            status = PcRegisterPhysicalConnection(_device, pair.topologyName, link.topologyPin, pair.waveName,
                                                  link.wavePin);
        else if (link.direction == 1)
            status = PcRegisterPhysicalConnection(_device, pair.waveName, link.wavePin, pair.topologyName,
                                                  link.topologyPin);
        if (!NT_SUCCESS(status))
            return status;
    }
    return STATUS_SUCCESS;
}

NTSTATUS AudioAdapter::InstallEndpoint(const EndpointPair& pair)
{
    const auto has = [this](const char16_t* name) {
        return std::find(_subdevices.begin(), _subdevices.end(), name) != _subdevices.end();
    };
    bool createdTopology = false;
    bool createdWave = false;
    NTSTATUS status = STATUS_SUCCESS;
    if (!has(pair.topologyName)) {
        TopologyMiniport* topology = nullptr;
        status = TopologyMiniport::Create(&topology, pair.kind, _mixer);
        if (NT_SUCCESS(status)) {
            status = PcRegisterTopologySubdevice(_device, pair.topologyName, topology);
            topology->Release();
        }
        if (NT_SUCCESS(status)) {
            _subdevices.emplace_back(pair.topologyName);
            createdTopology = true;
        }
    }
    if (NT_SUCCESS(status) && !has(pair.waveName)) {
        WaveMiniport* wave = nullptr;
        status = WaveMiniport::Create(&wave, pair.kind);
        if (NT_SUCCESS(status)) {
            status = PcRegisterWaveSubdevice(_device, pair.waveName, wave);
            wave->Release();
        }
        if (NT_SUCCESS(status)) {
            _subdevices.emplace_back(pair.waveName);
            createdWave = true;
        }
    }
    if (NT_SUCCESS(status))
        status = linkFilters(pair);
    if (!NT_SUCCESS(status)) {
        // What this call registered is unregistered again; what was found is kept.
        for (auto [created, name] : {std::pair{createdTopology, pair.topologyName}, std::pair{createdWave, pair.waveName}}) {
            if (!created)
                continue;
            PcUnregisterSubdevice(name);
            _subdevices.erase(std::remove(_subdevices.begin(), _subdevices.end(), name), _subdevices.end());
        }
    }
    return status;
}

void AudioAdapter::ReleaseSubdevices()
{
    // A stopped or removed device loses its filters with it; the records go with the list.
    for (const auto& name : _subdevices)
        PcUnregisterSubdevice(name.c_str());
    _subdevices.clear();
}

} // namespace vaudio
