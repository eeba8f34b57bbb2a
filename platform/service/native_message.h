#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <cstdint>
#include <deque>
#include <vector>

#include "vn_native_api.h"

namespace vn::service_standin {

// The 48-byte message header as the app reads it: scope, type, id, reserved, four 8-byte
// arguments (the first argument's low-order half is its h32).
struct StandinMsgHeader {
  uint32_t scope = 0;
  uint32_t type = 0;
  uint32_t id = 0;
  uint32_t reserved = 0;
  int64_t args[4] = {0, 0, 0, 0};
};
static_assert(sizeof(StandinMsgHeader) == 48);

// A message in the native table's value form, with the storage its values point into.
// Item 0 is given by the caller (the header's address, or a scripted malformed value); the further
// items come from JSON: texts, numbers (whole numbers as 64-bit integers), booleans, null and
// nested lists; a JSON map is passed as its JSON text.
class NativeMessage final {
 public:
  NativeMessage() = default;
  NativeMessage(const NativeMessage&) = delete;
  NativeMessage& operator=(const NativeMessage&) = delete;

  void addInteger(int64_t value);
  void addText(const QByteArray& utf8);
  void addNull();
  void addJson(const QJsonValue& value);

  // The whole message; valid while this object lives and is not changed.
  const VnValue* value();

 private:
  VnValue* fromJson(const QJsonValue& value);
  VnValue* make(VnValue value);

  std::deque<VnValue> _values;
  std::deque<std::vector<VnValue*>> _lists;
  std::deque<QByteArray> _texts;
  std::vector<VnValue*> _items;
  VnValue _root{};
};

// The header a service "post" describes: "scope", "type", "id", "reserved"; "args" (up to four
// 64-bit numbers) or, by default, the id as the first argument's h32 (scope 10) or "level" as the
// whole first argument (scope 0).
StandinMsgHeader headerOfPost(const QJsonObject& post);

}  // namespace vn::service_standin
