/*
 * Registers a factory that makes the root widget for a sub-window from its root type, and answers
 * null for types it does not handle. The video widget is wrapped so that a close request runs its
 * own closeWindow coroutine.
 */
#include "w8_window_roots.h"

#include <QtCore/QCborMap>

#include <QtCore/QPointer>

#include <exception>
#include <utility>

#include "sub_window_helper.h"
#include "sub_window_will_close.h"
#include "ubw_badge_w8_circle_float_widget.h"
#include "ubw_badge_w8_float_widget.h"
#include "ubw_badge_w8_widget.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The video window is only ever hidden: its close, from the title bar or the system, is taken over.
QWidget* videoWindow(const QCborMap& argument) {
  auto* video = new UbwBadgeW8Widget(argument.value(u"title"_s).toString());
  // Turns null when the widget is destroyed, so a close request that comes later does nothing.
  QPointer<UbwBadgeW8Widget> guarded(video);
  return new SubWindowWillClose(video, [guarded] {
    if (!guarded) return;
    // The pointer is passed as an argument because a coroutine's frame keeps its parameters, while
    // a lambda's captures die with the lambda object.
    [](QPointer<UbwBadgeW8Widget> window) -> QCoro::Task<> {
      try {
        auto close = window->closeWindow();
        co_await std::move(close);
      } catch (const std::exception& error) {
        VnLogger::error(u"[ubw_badge_w8_view] [close] failed"_s, error);
      }
    }(guarded);
  });
}

}  // namespace

void installW8WindowRoots() {
  SubWindowHelper::installW8Roots(
      [](UBRootType rootType, const QCborMap& argument, vn::toolkit::WindowController*) -> QWidget* {
        if (rootType == UBRootType::circleFloatView) return new UbwBadgeW8CircleFloatWidget();
        if (rootType == UBRootType::attachView) return new UbwBadgeW8FloatWidget();
        if (rootType == UBRootType::controlView) return videoWindow(argument);
        return nullptr;
      });
}
