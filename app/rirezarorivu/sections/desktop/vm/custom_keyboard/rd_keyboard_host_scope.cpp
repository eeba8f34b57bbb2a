/*
 * Finds the host platform for a widget by climbing its parents to the first one with a scope among
 * its direct children, then asking that scope's getter. The getter runs at each query, so a host
 * that arrives or changes later is seen at the next read.
 */
#include "rd_keyboard_host_scope.h"

#include <QtWidgets/QWidget>

#include "vn_host.h"

RdKeyboardHostScope::RdKeyboardHostScope(QWidget* root, HostGetter host) : QObject(root), _host(std::move(host)) {}

RdKeyboardHostScope::~RdKeyboardHostScope() = default;

RdKeyboardHostScope* RdKeyboardHostScope::maybeOf(const QWidget* widget) {
  // The climb starts at `widget` itself, so its own scope wins over one further up; a null widget
  // yields no scope.
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    if (auto* scope = at->findChild<RdKeyboardHostScope*>(QString(), Qt::FindDirectChildrenOnly)) return scope;
  }
  return nullptr;
}

SystemType RdKeyboardHostScope::platform() const {
  // Holds the host alive while its platform is read.
  const std::shared_ptr<const VNHost> host = _host ? _host() : nullptr;
  return rdKeyboardPlatformOf(host.get());
}

SystemType RdKeyboardHostScope::platformOf(const QWidget* widget) {
  const RdKeyboardHostScope* scope = maybeOf(widget);
  return scope != nullptr ? scope->platform() : SystemType::windows;
}

SystemType rdKeyboardPlatformOf(const VNHost* host) {
  return host != nullptr ? host->expressPlatform() : SystemType::windows;
}
