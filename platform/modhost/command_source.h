#pragma once
// Where modhost takes its drive commands from: standard input (one command a line, no answers)
// or a Unix-domain control socket (one command a line, one JSON answer a line per command).

#include <memory>
#include <string>

namespace modhost {

class command_source {
public:
    virtual ~command_source() = default;
    // The next command line; false when no more will come.
    virtual bool next(std::string& line) = 0;
    // The answer to the command last returned by next (a JSON object text).
    virtual void answer(const std::string& json) = 0;
};

std::unique_ptr<command_source> stdin_source();

// Listens on `path` (an old socket file there is replaced; only this user may connect). Null,
// with `error` set, when it cannot. Connections are served one after another; a peer of another
// user is refused and closed.
std::unique_ptr<command_source> control_socket_source(const std::string& path, std::string* error);

} // namespace modhost
