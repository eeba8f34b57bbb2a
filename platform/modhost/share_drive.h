#pragma once
// Drives a folder-share object as the core would, one command a line from a command source:
// add <name> <path> [replace], remove <name>, attach <loopback port>, run, stop, wait,
// release (the core's final release), uninit (the module's), quit. Each command is answered with
// one JSON object ({"ok":true,"cmd":...} or {"ok":false,"error":...}).

#include "command_source.h"

#include <functional>
#include <string>

namespace wirekits {
class IVNModInterface;
}

namespace modhost {

using call_log_fn = void (*)(const std::string& call, const std::string& arguments);

struct host_steps {
    std::function<void()> release; // the final Release of the object
    std::function<void()> uninit;  // the module's uninit
};

void drive_folder_share(wirekits::IVNModInterface* object, call_log_fn log, command_source& commands,
                        const host_steps& steps);

} // namespace modhost
