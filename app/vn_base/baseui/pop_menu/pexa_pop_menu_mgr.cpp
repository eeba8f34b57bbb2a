/*
 * Keeps the shared pop menu's state in function-local statics: one menu instance, the last menu's
 * name and the timers of waiting shows. A show goes through `schedule`, whose callback later
 * stores the name and opens the menu on the shared instance. `removeEntry` closes that instance
 * and clears the name at once, but a show still waiting runs afterwards.
 */
#include "pop_menu/pexa_pop_menu_mgr.h"

#include <QtCore/QList>

#include <memory>

#include "time_source.h"
#include "vn_logger.h"

namespace {

std::optional<QString>& popMenuName() {
  static std::optional<QString> name;
  return name;
}

// Shows waiting for their delay; a fired one is dropped at the next schedule.
QList<std::shared_ptr<vn::toolkit::Timer>>& pendingPopMenuShows() {
  static QList<std::shared_ptr<vn::toolkit::Timer>> timers;
  return timers;
}

}  // namespace

PexaPopMenuInstance& PexaPopMenuMgr::instance() {
  static PexaPopMenuInstance shared;
  return shared;
}

std::optional<QString> PexaPopMenuMgr::currentMenuName() { return popMenuName(); }

void PexaPopMenuMgr::setCurrentMenuName(std::optional<QString> name) { popMenuName() = std::move(name); }

void PexaPopMenuMgr::removeEntry() {
  instance().removeEntry();
  popMenuName().reset();
}

void PexaPopMenuMgr::schedule(int delayMs, QPointer<QWidget> context, std::function<void()> show) {
  QList<std::shared_ptr<vn::toolkit::Timer>>& timers = pendingPopMenuShows();
  timers.removeIf([](const std::shared_ptr<vn::toolkit::Timer>& timer) { return !timer->isActive(); });
  timers.append(vn::toolkit::singleShot(delayMs, [context, show = std::move(show)] {
    // `context` is a QPointer, so a widget deleted during the delay reads as null here.
    if (!context) {
      VnLogger::info(QStringLiteral("[pop_menu_mgr] [showMenu] Context is not mounted, skipping popover display"));
      return;
    }
    show();
  }));
}
