#include "audio_adapter.h"

#include <new>

namespace vaudio {
namespace {

constexpr ULONG kTagAdapter = VnKsTag("SyAu");
constexpr ULONG kTagMixer = VnKsTag("MSAS");
constexpr ULONG kPowerD0 = 1;
constexpr ULONG kPowerD3 = 4;
std::atomic<bool> g_adapterExists{false};
std::atomic<WDFDRIVER> g_frameworkDriver{nullptr};

} // namespace

WDFDRIVER FrameworkDriver() { return g_frameworkDriver.load(); }
void SetFrameworkDriver(WDFDRIVER driver) { g_frameworkDriver = driver; }

bool AudioAdapter::Exists() { return g_adapterExists.load(); }

NTSTATUS AudioAdapter::Create(IUnknownK** out)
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
    *out = static_cast<IAudioAdapter*>(new (memory) AudioAdapter);
    return STATUS_SUCCESS;
}

AudioAdapter::~AudioAdapter()
{
    ReleaseSubdevices();
    if (_mixer) {
        _mixer->~MixerState();
        ExFreePoolWithTag(_mixer, kTagMixer);
    }
    VnKsRelease(_etwHelper);
    if (_frameworkDevice)
        WdfObjectDelete(_frameworkDevice);
    g_adapterExists = false;
}

NTSTATUS AudioAdapter::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IAudioAdapter)
        *object = static_cast<IAudioAdapter*>(this);
    else if (iid == IID_IAdapterPowerManagement)
        *object = static_cast<IAdapterPowerManagement*>(this);
    else
        return STATUS_INVALID_PARAMETER;
    AddRef();
    return STATUS_SUCCESS;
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

NTSTATUS AudioAdapter::Initialize(DEVICE_OBJECT* device)
{
    _device = device;
    NTSTATUS status = PcGetPhysicalDeviceObject(device, &_physicalDevice);
    if (!NT_SUCCESS(status))
        return status;
    _powerState = kPowerD0;
    status = WdfDeviceMiniportCreate(FrameworkDriver(), nullptr, device, nullptr, nullptr, &_frameworkDevice);
    if (!NT_SUCCESS(status)) {
        _frameworkDevice = nullptr;
        return status;
    }
    void* mixer = ExAllocatePool2(POOL_FLAG_NON_PAGED, sizeof(MixerState), kTagMixer);
    if (!mixer)
        return STATUS_INSUFFICIENT_RESOURCES;
    _mixer = new (mixer) MixerState;
    _mixer->reset();
    return STATUS_SUCCESS;
}

// Channels are not told apart: one value per node serves both filters.
int32_t AudioAdapter::ReadMute(ULONG node, ULONG) { return _mixer ? _mixer->readMute(node) : 0; }
void AudioAdapter::WriteMute(ULONG node, ULONG, int32_t flag)
{
    if (_mixer)
        _mixer->writeMute(node, flag);
}
int32_t AudioAdapter::ReadVolume(ULONG node, ULONG) { return _mixer ? _mixer->readVolume(node) : 0; }
void AudioAdapter::WriteVolume(ULONG node, ULONG, int32_t level)
{
    if (_mixer)
        _mixer->writeVolume(node, level);
}
void AudioAdapter::ResetMixer()
{
    if (_mixer)
        _mixer->reset();
}

NTSTATUS AudioAdapter::TraceEvent(ULONG type, ULONGLONG data1, ULONGLONG data2, ULONGLONG data3, ULONGLONG data4)
{
    IPortClsEtwHelper* helper = _etwHelper;
    return helper ? helper->MiniportWriteEtwEvent(type, data1, data2, data3, data4) : STATUS_SUCCESS;
}

void AudioAdapter::AttachTraceHelper(IPortClsEtwHelper* helper)
{
    if (helper)
        helper->AddRef();
    IPortClsEtwHelper* previous = _etwHelper;
    _etwHelper = helper;
    if (previous)
        previous->Release();
}

void AudioAdapter::PowerChangeState(ULONG newState)
{
    for (SubdeviceEntry* entry = _head; entry; entry = entry->next)
        if (entry->power)
            entry->power->PowerChangeState(newState);
    if (newState != _powerState && newState >= kPowerD0 && newState <= kPowerD3)
        _powerState = newState;
}

NTSTATUS AudioAdapter::QueryPowerChangeState(ULONG newState)
{
    NTSTATUS status = STATUS_SUCCESS;
    for (SubdeviceEntry* entry = _head; entry && NT_SUCCESS(status); entry = entry->next)
        if (entry->power)
            status = entry->power->QueryPowerChangeState(newState);
    return status;
}

NTSTATUS AudioAdapter::QueryDeviceCapabilities(void*) { return STATUS_SUCCESS; }

} // namespace vaudio
