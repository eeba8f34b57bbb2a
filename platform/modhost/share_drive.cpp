#include "share_drive.h"

#include "plugin_interfaces.h"

#include "plinth/ref_obj.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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

std::string answer_of(const std::string& verb, const std::string& fields)
{
    return "{\"ok\":true,\"cmd\":\"" + verb + "\"" + (fields.empty() ? "" : "," + fields) + "}";
}

std::string failure_of(const std::string& error)
{
    std::string escaped;
    for (char c : error)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            escaped += c;
    return "{\"ok\":false,\"error\":\"" + escaped + "\"}";
}

} // namespace

void drive_folder_share(wirekits::IVNModInterface* object, call_log_fn log, command_source& commands,
                        const host_steps& steps)
{
    auto* plugin = static_cast<share_module::IControlFolderSharePlugin*>(object);
    plinth::CRefObj<SocketChannel> channel;
    std::thread runner;
    std::atomic<int> runResult{-1};
    std::atomic<bool> running{false};
    bool released = false;
    bool uninitialised = false;
    // The core's thread comes back once the channel's read fails; shutting the socket makes it.
    auto end_run = [&] {
        if (channel)
            channel->shut();
        if (runner.joinable())
            runner.join();
    };
    std::string line;
    while (commands.next(line)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb.empty())
            continue;
        const bool needsObject = verb == "add" || verb == "remove" || verb == "attach" || verb == "run" ||
                                 verb == "stop" || verb == "release";
        if (needsObject && released) {
            commands.answer(failure_of(verb + ": the object was released"));
            continue;
        }
        if (verb == "add") {
            std::string name, path, replace;
            words >> name >> path >> replace;
            if (name.empty() || path.empty()) {
                commands.answer(failure_of("add needs a name and a path"));
                continue;
            }
            const bool ok = plugin->AddShareFolder(name.c_str(), path.c_str(), replace == "replace");
            log("AddShareFolder", std::string("\"result\":") + (ok ? "true" : "false"));
            commands.answer(answer_of(verb, std::string("\"result\":") + (ok ? "true" : "false")));
        } else if (verb == "remove") {
            std::string name;
            words >> name;
            const bool ok = plugin->RemoveShareFolder(name.c_str(), false);
            log("RemoveShareFolder", std::string("\"result\":") + (ok ? "true" : "false"));
            commands.answer(answer_of(verb, std::string("\"result\":") + (ok ? "true" : "false")));
        } else if (verb == "attach") {
            int port = 0;
            if (!(words >> port) || port <= 0 || port > 65535) {
                commands.answer(failure_of("attach needs a port from 1 to 65535"));
                continue;
            }
            channel = connect_loopback(port);
            if (!channel) {
                commands.answer(failure_of("nothing listens on 127.0.0.1:" + std::to_string(port)));
                continue;
            }
            const int result = plugin->AttachChannel(channel.get());
            log("AttachChannel", "\"result\":" + std::to_string(result));
            commands.answer(answer_of(verb, "\"result\":" + std::to_string(result)));
        } else if (verb == "run") {
            if (running) {
                commands.answer(failure_of("RunChannel is still running"));
                continue;
            }
            if (runner.joinable())
                runner.join();
            runResult = -1;
            running = true;
            // The core gives this thread up for the life of the channel.
            runner = std::thread([plugin, log, &runResult, &running] {
                const int result = plugin->RunChannel();
                runResult = result;
                log("RunChannel", "\"result\":" + std::to_string(result));
                running = false;
            });
            commands.answer(answer_of(verb, "\"started\":true"));
        } else if (verb == "stop") {
            const int result = plugin->StopChannel();
            log("StopChannel", "\"result\":" + std::to_string(result));
            commands.answer(answer_of(verb, "\"result\":" + std::to_string(result)));
        } else if (verb == "wait") {
            if (runner.joinable())
                runner.join();
            commands.answer(answer_of(verb, "\"result\":" + std::to_string(runResult.load())));
        } else if (verb == "release") {
            end_run();
            channel = nullptr;
            steps.release();
            released = true;
            commands.answer(answer_of(verb, ""));
        } else if (verb == "uninit") {
            if (!released) {
                commands.answer(failure_of("uninit before the final release"));
                continue;
            }
            if (!uninitialised)
                steps.uninit();
            uninitialised = true;
            commands.answer(answer_of(verb, ""));
        } else if (verb == "quit") {
            commands.answer(answer_of(verb, ""));
            break;
        } else {
            commands.answer(failure_of("unknown command " + verb));
        }
    }
    end_run();
    channel = nullptr;
    if (!released)
        steps.release();
    if (!uninitialised)
        steps.uninit();
}

} // namespace modhost
