#pragma once
// The per-user runtime folder of the stand-ins and the files named objects live in.

#include <string>

namespace vn::w32 {

// $VN_RUNTIME_DIR, else $XDG_RUNTIME_DIR/vornic, created with mode 0700; empty when neither is set.
std::string RuntimeFolder();
// The file that stands for a named object of a kind ("mapping", "event"): "Local\" is dropped,
// separators are replaced, so every name stays inside the folder.
std::string NamedObjectPath(const char* kind, const std::wstring& name);

}  // namespace vn::w32
