#include "generic_debounce.h"

#include <map>
#include <memory>

#include "time_source.h"

namespace {

std::map<const void*, std::unique_ptr<vn::toolkit::Timer>>& debounceTable() {
  static thread_local std::map<const void*, std::unique_ptr<vn::toolkit::Timer>> table;
  return table;
}

}  // namespace

void GenericDebounceExtension::debounce(const void* identity, std::function<void()> function) {
  auto& table = debounceTable();
  table.erase(identity);
  table[identity] = vn::toolkit::singleShot(kDelayMs, [identity, function = std::move(function)] {
    // The entry goes first so that the function may debounce itself again.
    auto& pending = debounceTable();
    auto it = pending.find(identity);
    std::unique_ptr<vn::toolkit::Timer> self;
    if (it != pending.end()) {
      self = std::move(it->second);
      pending.erase(it);
    }
    function();
  });
}

void GenericDebounceExtension::cancel(const void* identity) { debounceTable().erase(identity); }

bool GenericDebounceExtension::isPending(const void* identity) {
  return debounceTable().count(identity) != 0;
}
