#pragma once

#include <functional>
#include <memory>

// What the detail panels follow to redraw themselves: each answer keeps its subscription alive
// and calls `changed` on the UI thread while it lives.
namespace detail_panel_watches {

// Every change of the remote-control configuration (binding, verification methods).
std::shared_ptr<void> watchConfig(std::function<void()> changed);
// Every change the host cache reports (the host list reloaded, a host's details or grant).
std::shared_ptr<void> watchHostList(std::function<void()> changed);

}  // namespace detail_panel_watches
