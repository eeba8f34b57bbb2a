#pragma once

#include <memory>
#include <string>

namespace passless_bridge {

// Decides whether an opened file may be loaded as code. The check reads the bytes through the
// descriptor the caller will load from, so the file cannot be swapped between check and load.
class FileTrust {
 public:
  virtual ~FileTrust() = default;
  // `fd` is open for reading; `path` is where it was opened from (to find its signature).
  virtual bool isTrusted(int fd, const std::string& path) const = 0;

  // The platform's check: a detached CMS signature "<path>.p7s" over the file's bytes by a
  // code-signing certificate that chains to an anchor of the PEM file named by $VN_TRUST_ANCHORS.
  static std::unique_ptr<FileTrust> platform();
};

}  // namespace passless_bridge
