#include "share_drive.h"

#include "plugin_interfaces.h"

#include "plinth/ref_obj.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace modhost {

namespace {

// The core's raw channel over a loopback socket. Reads deliver at least one
// byte or fail; writes may come from two threads, so they are serialised.
class SocketChannel final : public plinth::CReference, public share_module::IRawChannel {
public:
    explicit SocketChannel(int fd) : fd_(fd) {}
    int Read(void* buffer, uint32_t size, uint32_t* count, uint32_t) override
    {
        const ssize_t n = recv(fd_, buffer, size, 0);
        if (n <= 0)
            return -1;
        *count = static_cast<uint32_t>(n);
        return 0;
    }
    int Write(const void* buffer, uint32_t size, uint32_t* count, uint32_t) override
    {
        std::lock_guard lock(writeLock_);
        const auto* p = static_cast<const char*>(buffer);
        uint32_t sent = 0;
        while (sent < size) {
            const ssize_t n = send(fd_, p + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<uint32_t>(n);
        }
        *count = sent;
        return sent == size ? 0 : -1;
    }
    // Ends a blocked read on the core's thread.
    void shut() { shutdown(fd_, SHUT_RDWR); }

private:
    ~SocketChannel() override { close(fd_); }
    int fd_;
    std::mutex writeLock_;
};

plinth::CRefObj<SocketChannel> connect_loopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return nullptr;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return nullptr;
    }
    return plinth::CRefObj<SocketChannel>(new SocketChannel(fd));
}

} // namespace

void drive_folder_share(wirekits::IVNModInterface* object, call_log_fn log)
{
    auto* plugin = static_cast<share_module::IControlFolderSharePlugin*>(object);
    plinth::CRefObj<SocketChannel> channel;
    std::thread runner;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "add") {
            std::string name, path, replace;
            words >> name >> path >> replace;
            const bool ok = plugin->AddShareFolder(name.c_str(), path.c_str(), replace == "replace");
            log("AddShareFolder", std::string("\"result\":") + (ok ? "true" : "false"));
        } else if (verb == "remove") {
            std::string name;
            words >> name;
            const bool ok = plugin->RemoveShareFolder(name.c_str(), false);
            log("RemoveShareFolder", std::string("\"result\":") + (ok ? "true" : "false"));
        } else if (verb == "attach") {
            int port = 0;
            words >> port;
            channel = connect_loopback(port);
            log("AttachChannel", "\"result\":" + std::to_string(plugin->AttachChannel(channel.get())));
        } else if (verb == "run") {
            if (runner.joinable())
                runner.join();
            // The core gives this thread up for the life of the channel.
            runner = std::thread([plugin, log] { log("RunChannel", "\"result\":" + std::to_string(plugin->RunChannel())); });
        } else if (verb == "stop") {
            log("StopChannel", "\"result\":" + std::to_string(plugin->StopChannel()));
        } else if (verb == "wait") {
            if (runner.joinable())
                runner.join();
        } else if (verb == "quit") {
            break;
        }
    }
    if (channel)
        channel->shut();
    if (runner.joinable())
        runner.join();
}

} // namespace modhost
