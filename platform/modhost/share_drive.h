#pragma once
// Drives a folder-share object as the core would, one command a line from
// standard input: add <name> <path> [replace], remove <name>,
// attach <loopback port>, run, stop, wait, quit.

#include <string>

namespace wirekits {
class IVNModInterface;
}

namespace modhost {

using call_log_fn = void (*)(const std::string& call, const std::string& arguments);

void drive_folder_share(wirekits::IVNModInterface* object, call_log_fn log);

} // namespace modhost
