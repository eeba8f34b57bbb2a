#include "driver_host.h"

#include "engine_stream.h"

#include "ks/wdf.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>

namespace vnks {
namespace {

constexpr uint32_t kMaxTransfer = 1u << 20;  // a frame larger than this is a broken client

bool readFull(int fd, void* data, size_t size, int* passedFd)
{
    auto* bytes = static_cast<uint8_t*>(data);
    while (size > 0) {
        iovec io{bytes, size};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
                int fd2;
                std::memcpy(&fd2, CMSG_DATA(header), sizeof fd2);
                if (passedFd && *passedFd < 0)
                    *passedFd = fd2;
                else
                    ::close(fd2);
            }
        }
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool writeFull(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

} // namespace

DriverHost::DriverHost() = default;
DriverHost::~DriverHost() { shutdown(); }

bool DriverHost::load(const std::string& libraryPath, std::string* error)
{
    _library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!_library) {
        *error = std::string("cannot load driver: ") + ::dlerror();
        return false;
    }
    auto entry = reinterpret_cast<PDRIVER_INITIALIZE>(::dlsym(_library, "DriverEntry"));
    if (!entry) {
        *error = "driver has no DriverEntry";
        return false;
    }
    NTSTATUS status = entry(&_driver, u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\vaudio-driver");
    VnKsCallLog("DriverEntry", "{\"status\":" + std::to_string(static_cast<uint32_t>(status)) + "}");
    if (!NT_SUCCESS(status)) {
        *error = "DriverEntry failed " + std::to_string(static_cast<uint32_t>(status));
        return false;
    }
    if (_driver.AddDevice)
        status = _driver.AddDevice(&_driver, &_physical);
    if (NT_SUCCESS(status))
        status = VnKsStartAdapter();
    VnKsCallLog("StartDevice", "{\"status\":" + std::to_string(static_cast<uint32_t>(status)) + "}");
    if (!NT_SUCCESS(status)) {
        *error = "start device failed " + std::to_string(static_cast<uint32_t>(status));
        return false;
    }
    return true;
}

bool DriverHost::serve(const std::u16string& link, const std::string& socketPath, std::string* error)
{
    _control = VnKsDeviceByLink(link.c_str());
    if (!_control) {
        *error = "the driver created no such link";
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        *error = "socket path too long";
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ::unlink(socketPath.c_str());
    _listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const mode_t old = ::umask(0177);
    const bool bound = _listenFd >= 0 && ::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(_listenFd, 8) != 0 || ::pipe2(_wake, O_CLOEXEC) != 0) {
        *error = std::string("cannot serve the control device: ") + std::strerror(errno);
        return false;
    }
    _socketPath = socketPath;
    _acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void DriverHost::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{_listenFd, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno == EINTR)
            continue;
        if (fds[1].revents)
            return;
        const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard guard(_connectionsMutex);
        _connectionFds.push_back(fd);
        _connectionThreads.emplace_back([this, fd] { serveConnection(fd); });
    }
}

void DriverHost::serveConnection(int fd)
{
    IRP create;
    create.MajorFunction = IRP_MJ_CREATE;
    _driver.MajorFunction[IRP_MJ_CREATE](_control, &create);
    const auto createStatus = static_cast<uint32_t>(create.IoStatus.Status);
    VnKsCallLog("IRP_MJ_CREATE", "{\"status\":" + std::to_string(createStatus) + "}");
    if (!writeFull(fd, &createStatus, sizeof createStatus) || !NT_SUCCESS(create.IoStatus.Status)) {
        ::shutdown(fd, SHUT_RDWR);
        return;
    }
    ++_openClients;
    for (;;) {
        uint32_t header[4];
        int passed = -1;
        if (!readFull(fd, header, sizeof header, &passed))
            break;
        const uint32_t code = header[0], inLength = header[1], outLength = header[2];
        if (inLength > kMaxTransfer || outLength > kMaxTransfer) {
            if (passed >= 0)
                ::close(passed);
            break;
        }
        std::vector<uint8_t> input(inLength);
        if (inLength && !readFull(fd, input.data(), inLength, &passed)) {
            if (passed >= 0)
                ::close(passed);
            break;
        }
        // A passed event takes the place of the client's handle value in the record.
        uint64_t kernelHandle = 0;
        const size_t handleOffset = code == 0x0022A008u ? 8 : code == 0x0022A018u ? 0 : SIZE_MAX;
        if (passed >= 0) {
            kernelHandle = VnKsHandleFromEventFd(passed);
            if (handleOffset != SIZE_MAX && input.size() >= handleOffset + 8)
                std::memcpy(input.data() + handleOffset, &kernelHandle, 8);
        }
        IRP irp;
        irp.MajorFunction = IRP_MJ_DEVICE_CONTROL;
        irp.IoControlCode = code;
        irp.InputBufferLength = inLength;
        irp.OutputBufferLength = outLength;
        irp.RequestorMode = UserMode;
        std::vector<uint8_t> system(std::max(inLength, outLength));
        std::vector<uint8_t> user(outLength);
        const bool neither = (code & 3) == 3;
        if (neither) {
            irp.Type3InputBuffer = input.empty() ? nullptr : input.data();
            irp.UserBuffer = user.empty() ? nullptr : user.data();
        } else {
            std::copy(input.begin(), input.end(), system.begin());
            irp.SystemBuffer = system.empty() ? nullptr : system.data();
        }
        _driver.MajorFunction[IRP_MJ_DEVICE_CONTROL](_control, &irp);
        if (kernelHandle)
            VnKsCloseHandle(kernelHandle);
        const auto status = static_cast<uint32_t>(irp.IoStatus.Status);
        const auto information = static_cast<uint32_t>(irp.IoStatus.Information);
        const uint32_t outBytes =
            !NT_SUCCESS(irp.IoStatus.Status) ? 0 : neither ? outLength : std::min(outLength, information);
        const uint32_t reply[3] = {status, information, outBytes};
        if (code != 0x00226013u && code != 0x0022A017u)
            VnKsCallLog("DeviceIoControl", "{\"code\":" + std::to_string(code) + ",\"in\":" + std::to_string(inLength) +
                                               ",\"status\":" + std::to_string(status) + "}");
        if (!writeFull(fd, reply, sizeof reply) ||
            (outBytes && !writeFull(fd, neither ? user.data() : system.data(), outBytes)))
            break;
    }
    IRP close;
    close.MajorFunction = IRP_MJ_CLOSE;
    _driver.MajorFunction[IRP_MJ_CLOSE](_control, &close);
    --_openClients;
    VnKsCallLog("IRP_MJ_CLOSE", "{}");
    ::shutdown(fd, SHUT_RDWR);
}

bool DriverHost::play(const std::string& wavPath, std::string* error)
{
    std::vector<uint8_t> pcm;
    if (!ReadWavData(wavPath, &pcm) || pcm.size() < 4) {
        *error = "cannot read " + wavPath;
        return false;
    }
    IMiniportWaveRT* speaker = VnKsWaveSubdevice(u"PexaWaveSpeaker");
    if (!speaker) {
        *error = "no speaker filter";
        return false;
    }
    _render = std::make_unique<EngineStream>();
    return _render->start(speaker, false, std::move(pcm), nullptr, error);
}

bool DriverHost::record(const std::string& wavPath, std::string* error)
{
    FILE* file = std::fopen(wavPath.c_str(), "wb");
    if (!file) {
        *error = "cannot create " + wavPath;
        return false;
    }
    WriteWavHeader(file, 0);
    IMiniportWaveRT* mic = VnKsWaveSubdevice(u"PexaWaveMicArray1");
    if (!mic) {
        std::fclose(file);
        *error = "no microphone filter";
        return false;
    }
    _capture = std::make_unique<EngineStream>();
    _recordFile = file;
    return _capture->start(mic, true, {}, file, error);
}

std::string DriverHost::status() const
{
    return "{\"clients\":" + std::to_string(_openClients.load()) +
           ",\"played\":" + std::to_string(_render ? _render->bytes() : 0) +
           ",\"recorded\":" + std::to_string(_capture ? _capture->bytes() : 0) +
           ",\"glitches\":" + std::to_string(VnKsEtwEventCount(7)) +
           ",\"writePositions\":" + std::to_string(VnKsEtwEventCount(4)) + "}";
}

void DriverHost::shutdown()
{
    if (_shutDown)
        return;
    _shutDown = true;
    if (_render)
        _render->stop();
    if (_capture) {
        _capture->stop();
        const long end = std::ftell(_recordFile);
        std::fseek(_recordFile, 0, SEEK_SET);
        WriteWavHeader(_recordFile, static_cast<uint32_t>(end > 44 ? end - 44 : 0));
        std::fclose(_recordFile);
        _recordFile = nullptr;
    }
    _render.reset();
    _capture.reset();
    if (_listenFd >= 0) {
        const char byte = 1;
        [[maybe_unused]] auto written = ::write(_wake[1], &byte, 1);
        _acceptThread.join();
        ::close(_listenFd);
        ::unlink(_socketPath.c_str());
        _listenFd = -1;
    }
    {
        std::lock_guard guard(_connectionsMutex);
        for (int fd : _connectionFds)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& thread : _connectionThreads)
        thread.join();
    for (int fd : _connectionFds)
        ::close(fd);
    if (DEVICE_OBJECT* adapter = VnKsAdapterDevice()) {
        IRP remove;
        remove.MajorFunction = IRP_MJ_PNP;
        remove.MinorFunction = IRP_MN_REMOVE_DEVICE;
        _driver.MajorFunction[IRP_MJ_PNP](adapter, &remove);
        VnKsDeleteAdapterDevice();
    }
    if (_driver.DriverUnload)
        _driver.DriverUnload(&_driver);
    _leaks = VnKsPoolLeaks();
    // Framework objects and ports left behind count as leaks too.
    for (int i = VnKsWdfLiveObjects(); i > 0; --i)
        _leaks.push_back("WDF object");
    for (int i = VnKsLivePorts(); i > 0; --i)
        _leaks.push_back("port");
    std::string list = "[";
    for (const auto& tag : _leaks)
        list += (list.size() > 1 ? "," : "") + VnKsJsonText(tag);
    VnKsCallLog("DriverUnload", "{\"leaks\":" + list + "]}");
    for (int fd : _wake)
        if (fd >= 0)
            ::close(fd);
    // The library stays loaded: its code may still be named by the stand-in's records.
}

} // namespace vnks
