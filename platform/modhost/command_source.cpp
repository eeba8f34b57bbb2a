#include "command_source.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace modhost {

namespace {

class stdin_commands final : public command_source {
public:
    bool next(std::string& line) override { return static_cast<bool>(std::getline(std::cin, line)); }
    void answer(const std::string&) override {}
};

class socket_commands final : public command_source {
public:
    socket_commands(int listener, std::string path) : listener_(listener), path_(std::move(path)) {}
    ~socket_commands() override
    {
        if (peer_ >= 0)
            close(peer_);
        close(listener_);
        unlink(path_.c_str());
    }

    bool next(std::string& line) override
    {
        for (;;) {
            const size_t newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return true;
            }
            if (peer_ < 0 && !accept_peer())
                return false;
            char chunk[4096];
            const ssize_t n = recv(peer_, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // This peer is done; the next one may connect. A last line without newline counts.
                close(peer_);
                peer_ = -1;
                if (!buffer_.empty()) {
                    line = std::move(buffer_);
                    buffer_.clear();
                    return true;
                }
                continue;
            }
            if (buffer_.size() + static_cast<size_t>(n) > kMaxLine) {
                // A line this long is no command: drop the peer rather than grow without end.
                buffer_.clear();
                close(peer_);
                peer_ = -1;
                continue;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    void answer(const std::string& json) override
    {
        if (peer_ < 0)
            return;
        const std::string out = json + "\n";
        size_t sent = 0;
        while (sent < out.size()) {
            const ssize_t n = send(peer_, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

private:
    static constexpr size_t kMaxLine = 64 * 1024;

    bool accept_peer()
    {
        for (;;) {
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            ucred credentials{};
            socklen_t length = sizeof credentials;
            if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != getuid()) {
                close(fd);
                continue;
            }
            peer_ = fd;
            return true;
        }
    }

    int listener_;
    std::string path_;
    int peer_ = -1;
    std::string buffer_;
};

} // namespace

std::unique_ptr<command_source> stdin_source()
{
    return std::make_unique<stdin_commands>();
}

std::unique_ptr<command_source> control_socket_source(const std::string& path, std::string* error)
{
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        *error = "control socket path is empty or too long";
        return nullptr;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::strerror(errno);
        return nullptr;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    unlink(path.c_str());
    const mode_t previous = umask(0177);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(previous);
    if (!bound || listen(fd, 4) != 0) {
        *error = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    return std::make_unique<socket_commands>(fd, path);
}

} // namespace modhost
