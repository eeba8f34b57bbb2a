#include "rd_keyboard_panel_hooks.h"

#include <QtWidgets/QWidget>

#include "pending.h"

using namespace Qt::Literals::StringLiterals;

namespace {

RdKeyboardPanelHooks placeholders() {
  RdKeyboardPanelHooks hooks;
  hooks.shortcutList = [](QWidget* parent, const std::shared_ptr<RemoteDesktopVM>&) -> QWidget* {
    vn::Pending::reached(u"RdKeyboardPanelHooks.shortcuts"_s);
    auto* empty = new QWidget(parent);
    empty->setObjectName(u"rdShortcutListPlaceholder"_s);
    return empty;
  };
  hooks.shortcutTabBar = [](QWidget*, const std::shared_ptr<RemoteDesktopVM>&) -> QWidget* { return nullptr; };
  hooks.shortcutKeyDown = [](const RemoteDesktopVM&) -> std::optional<RdKeyboardPanelHooks::ShortcutKeyDown> {
    return std::nullopt;
  };
  return hooks;
}

}  // namespace

RdKeyboardPanelHooks& RdKeyboardPanelHooks::instance() {
  static RdKeyboardPanelHooks hooks = placeholders();
  return hooks;
}

void RdKeyboardPanelHooks::reset() { instance() = placeholders(); }
