#pragma once
// Loads the driver as its host does: entry, add device, start; and sends control requests to
// the control device as the I/O manager would.

#include "ks/portcls.h"
#include "ks/wdf.h"
#include "vaudio_ioctl.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern "C" NTSTATUS DriverEntry(DRIVER_OBJECT* driver, const char16_t* registryPath);

namespace vaudio::test {

struct IoResult {
    NTSTATUS status;
    ULONG_PTR_K information;
};

class DriverFixture : public ::testing::Test {
 protected:
    void SetUp() override
    {
        ASSERT_EQ(DriverEntry(&driver, u"\\Registry\\Machine\\vaudio-driver"), STATUS_SUCCESS);
        ASSERT_EQ(driver.AddDevice(&driver, &physical), STATUS_SUCCESS);
        ASSERT_EQ(VnKsStartAdapter(), STATUS_SUCCESS);
        control = VnKsDeviceByLink(u"\\DosDevices\\VaudioDriverIpc");
        ASSERT_NE(control, nullptr);
    }
    void TearDown() override
    {
        if (opened)
            closeHandle();
        if (VnKsAdapterDevice()) {
            pnp(IRP_MN_REMOVE_DEVICE);
            VnKsDeleteAdapterDevice();
        }
        if (driver.DriverUnload)
            driver.DriverUnload(&driver);
        VnKsUseSteppedClock(false);
        for (HANDLE_K handle : handles)
            VnKsCloseHandle(handle);
        EXPECT_TRUE(VnKsPoolLeaks().empty()) << VnKsPoolLeaks().size() << " allocations left, first "
                                             << [] { std::string all; for (const auto& t : VnKsPoolLeaks()) all += t + " "; return all; }();
        EXPECT_EQ(VnKsLiveEvents(), 0);
        EXPECT_EQ(VnKsLiveDevices(), 0);
        EXPECT_EQ(VnKsLivePorts(), 0);
        EXPECT_EQ(VnKsWdfLiveObjects(), 0);
        EXPECT_TRUE(VnKsLiveContentIds().empty());
    }

    NTSTATUS pnp(UCHAR minor)
    {
        IRP irp;
        irp.MajorFunction = IRP_MJ_PNP;
        irp.MinorFunction = minor;
        return driver.MajorFunction[IRP_MJ_PNP](VnKsAdapterDevice(), &irp);
    }
    NTSTATUS create()
    {
        IRP irp;
        irp.MajorFunction = IRP_MJ_CREATE;
        const NTSTATUS status = driver.MajorFunction[IRP_MJ_CREATE](control, &irp);
        if (NT_SUCCESS(status))
            opened = true;
        return status;
    }
    void closeHandle()
    {
        IRP irp;
        irp.MajorFunction = IRP_MJ_CLOSE;
        driver.MajorFunction[IRP_MJ_CLOSE](control, &irp);
        opened = false;
    }
    IoResult ioctl(ULONG code, const void* in, ULONG inLength, void* out, ULONG outLength)
    {
        IRP irp;
        irp.MajorFunction = IRP_MJ_DEVICE_CONTROL;
        irp.IoControlCode = code;
        irp.InputBufferLength = inLength;
        irp.OutputBufferLength = outLength;
        std::vector<uint8_t> system(std::max(inLength, outLength));
        if ((code & 3) == 3) {
            irp.Type3InputBuffer = const_cast<void*>(in);
            irp.UserBuffer = out;
        } else {
            if (inLength)
                std::memcpy(system.data(), in, inLength);
            irp.SystemBuffer = system.empty() ? nullptr : system.data();
        }
        driver.MajorFunction[IRP_MJ_DEVICE_CONTROL](control, &irp);
        if ((code & 3) != 3 && outLength && NT_SUCCESS(irp.IoStatus.Status))
            std::memcpy(out, system.data(), std::min<size_t>(outLength, irp.IoStatus.Information));
        return {irp.IoStatus.Status, irp.IoStatus.Information};
    }
    NTSTATUS simple(ULONG code) { return ioctl(code, nullptr, 0, nullptr, 0).status; }
    NTSTATUS enable(uint32_t on, uint32_t off)
    {
        const VAUDIO_ENABLE record{on, off};
        return ioctl(VAUDIO_IOCTL_SET_ENABLE, &record, sizeof record, nullptr, 0).status;
    }
    // An event the driver can reference, and the descriptor the test watches.
    struct TestEvent {
        int fd;
        HANDLE_K handle;
    };
    TestEvent newEvent()
    {
        const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        const int watch = dup(fd);
        watchFds.push_back(watch);
        handles.push_back(VnKsHandleFromEventFd(fd));
        return {watch, handles.back()};
    }
    static bool consumed(int fd)
    {
        uint64_t value = 0;
        return ::read(fd, &value, sizeof value) == sizeof value;
    }
    NTSTATUS registerData(uint32_t kind, HANDLE_K handle)
    {
        const VAUDIO_DATA_EVENT record{kind, 0, handle};
        return ioctl(VAUDIO_IOCTL_SET_DATA_EVENT, &record, sizeof record, nullptr, 0).status;
    }

    // The stream's packet interfaces; they live as long as the stream.
    static IMiniportWaveRTOutputStream* output(IMiniportWaveRTStream* stream)
    {
        auto* out = VnKsQuery<IMiniportWaveRTOutputStream>(stream, IID_IMiniportWaveRTOutputStream);
        if (out)
            out->Release();
        return out;
    }
    static IMiniportWaveRTInputStream* input(IMiniportWaveRTStream* stream)
    {
        auto* in = VnKsQuery<IMiniportWaveRTInputStream>(stream, IID_IMiniportWaveRTInputStream);
        if (in)
            in->Release();
        return in;
    }

    ~DriverFixture() override
    {
        for (int fd : watchFds)
            ::close(fd);
    }

    DRIVER_OBJECT driver;
    DEVICE_OBJECT physical;
    DEVICE_OBJECT* control = nullptr;
    bool opened = false;
    std::vector<int> watchFds;
    std::vector<HANDLE_K> handles;
};

} // namespace vaudio::test
