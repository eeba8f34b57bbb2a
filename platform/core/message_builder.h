#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>

#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vn_native_api.h"

namespace vn::core_standin {

// A control command that does not say what to post.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The 48-byte header of a "post" command: "header_hex" (raw bytes of any length) or "header"
// with "scope", "type", "id", "reserved" and "args" (up to four; each a whole 64-bit number,
// {"h": .., "l": ..} halves or {"hex": ".."} bytes). Throws CommandError.
QByteArray buildHeader(const QJsonObject& command);

// A message to post, with the storage its native value points into.
class PostedMessage final {
 public:
  const VnValue* value() const { return &_root; }

 private:
  friend class MessageBuilder;
  VnValue _root{};
  std::vector<std::unique_ptr<VnValue>> _elements;
  std::vector<VnValue*> _pointers;
  std::list<QByteArray> _storage;
};

// Builds the native message of a "post" command:
//   "element0": "bytes" (default) the header as a byte list; "address" the address of a copy that
//   `keep` holds; "text" the text "text0"; "none" an empty message.
//   "payload": list of {"text": ..}, {"bytes": "hex" or [numbers]}, {"int": n} or null.
class MessageBuilder final {
 public:
  using KeepHeader = std::function<const void*(const QByteArray& header)>;

  static std::unique_ptr<PostedMessage> build(const QJsonObject& command, const KeepHeader& keep);
};

}  // namespace vn::core_standin
