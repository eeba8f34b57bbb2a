#pragma once
// The stand-in's socket: one JSON object a line each way. Calls carry "op"
// "open", "query" or "close"; tests use "set", "delete", "delete_key" and
// "reset" to shape the answers.

#include <string>

namespace vn::winreg {

// $VN_RUNTIME_DIR, else $XDG_RUNTIME_DIR/vornic; empty when neither is set.
std::string runtime_dir();
std::string socket_path();
// Sends the line and returns the answer line; empty when the stand-in cannot be reached.
std::string exchange_line(const std::string& line);

std::string to_hex(const std::string& bytes);
bool from_hex(const std::string& hex, std::string& bytes);
std::string to_utf8(const std::u16string& text);
std::u16string to_utf16(const std::string& text);

} // namespace vn::winreg
