/*
 * Supplies the panel with the default shortcut widgets and shortcut toast, and gives the shortcut
 * screens the functions they need from the panel. The first half runs through instance(), which
 * holds one shared set of hooks that callers can replace and reset() restores. The second half is
 * installed during static initialisation: opening the add-shortcut page, sending usage events and
 * framing a chip. The page is pushed through the router and slides up with its own painter.
 */
#include "rd_keyboard_panel_hooks.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "app_localizations.h"
#include "desktop_keyboard_track_constant.h"
#include "kit_pexa_route.h"
#include "l10n.h"
#include "layout/page_route.h"
#include "pexa_base_page.h"
#include "pexa_router.h"
#include "rd_add_shortcut_widget.h"
#include "rd_backdrop_filter_wrapper_widget.h"
#include "rd_shortcut_list_widget.h"
#include "rd_shortcut_tab_bar_widget.h"
#include "rd_shortcut_view_services.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

RdKeyboardPanelHooks shortcutScreens() {
  RdKeyboardPanelHooks hooks;
  hooks.shortcutList = [](QWidget* parent, const std::shared_ptr<RemoteDesktopVM>& viewModel) -> QWidget* {
    return new RdShortcutListWidget(viewModel, parent);
  };
  hooks.shortcutTabBar = [](QWidget* parent, const std::shared_ptr<RemoteDesktopVM>& viewModel) -> QWidget* {
    return new RdShortcutTabBarWidget(viewModel, parent);
  };
  hooks.shortcutKeyDown = [](const RemoteDesktopVM& vm,
                             const QWidget* context) -> std::optional<RdKeyboardPanelHooks::ShortcutKeyDown> {
    // An empty result means that no toast shows, which is how the panel's choice of tip reads it.
    if (!vm.isShowShortcutKeyDownTip()) return std::nullopt;
    RdKeyboardPanelHooks::ShortcutKeyDown down;
    down.keys = vm.getSelectedShortcutKeyButtonList();
    // A name needs both a widget to take the texts from and a current shortcut; otherwise the
    // toast has keys and no title.
    if (context && vm.currentPressedShortcutModels) {
      down.name = vm.currentPressedShortcutModels->getDisplayName(getLocalizations(context), vm.expressPlatform(), false);
    }
    return down;
  };
  return hooks;
}

// The add-shortcut page slides up from below its own height, easing in and out.
void paintSlideUp(QPainter& painter, const QRect& area, const QPixmap& page, double animation) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // A Bezier spline in QEasingCurve has to end at (1, 1), so this single segment covers the whole
  // progress.
  curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
  const double eased = curve.valueForProgress(std::clamp(animation, 0.0, 1.0));
  // The top edge starts one area height down and rises to its place: with a height of 600 and an
  // eased value of 0.25 the page is drawn 450 lower, and at 1 exactly on the area.
  const QRectF target(QPointF(area.left(), area.top() + (1.0 - eased) * area.height()), QSizeF(area.size()));
  painter.drawPixmap(target, page, QRectF(page.rect()));
}

class AddShortcutPage final : public PexaBasePage {
 public:
  explicit AddShortcutPage(std::shared_ptr<RemoteDesktopVM> session)
      : PexaBasePage(u"/addShortcut"_s), _session(std::move(session)) {}

  std::unique_ptr<PexaRoute> createRoute() override {
    // The builder gets its own share of the session, so it does not depend on this page object
    // staying alive.
    std::shared_ptr<RemoteDesktopVM> session = _session;
    auto build = [session](QWidget* parent) -> QWidget* {
      // The close callback must be passed in before the page exists, so it reads the page from
      // this holder, filled right after construction. The QPointer inside owns nothing and turns
      // null with the page, so a late close does nothing.
      auto holder = std::make_shared<QPointer<QWidget>>();
      auto* page = new RdAddShortcutWidget(
          session,
          [holder] {
            if (*holder) PexaRouter::pop(*holder);
          },
          parent);
      *holder = page;
      return page;
    };
    return std::make_unique<KitPexaRoute>(vn::kit::createCustomPageRoute({.child = build}, &paintSlideUp));
  }

 private:
  std::shared_ptr<RemoteDesktopVM> _session;
};

void openAddShortcut(QWidget* from, std::shared_ptr<RemoteDesktopVM> session) {
  // A second tap while the page slides in opens no second page.
  if (!from || !session || PexaRouter::isCurrentPage(from, u"/addShortcut"_s)) return;
  QCoro::Task<QVariant> pushing = PexaRouter::push(from, std::make_shared<AddShortcutPage>(std::move(session)));
  // The page's result is not awaited; the shortcut screens get nothing back from here.
  Q_UNUSED(pushing);
}

QWidget* chipBackdrop(QWidget* chip, QWidget* parent) {
  RdBackdropFilterWrapperWidget::Options options;
  options.margin = QMargins(2, 0, 2, 0);
  options.borderRadius = 8;
  return new RdBackdropFilterWrapperWidget(chip, options, parent);
}

// The shortcut screens reach the panel's page push, usage events and frosted backdrop from the
// start of every program that holds the panel, before any test replaces them.
const bool kShortcutServicesInstalled = [] {
  // Only function addresses are handed over and no widget is made, as static initialisation
  // normally runs before there is a QApplication.
  RdShortcutViewServices owners;
  owners.openAddShortcut = &openAddShortcut;
  owners.trackEvent = &sendCustomKeyboardTrackEvent;
  owners.chipBackdrop = &chipBackdrop;
  RdShortcutViewServices::installOwners(std::move(owners));
  return true;
}();

}  // namespace

RdKeyboardPanelHooks& RdKeyboardPanelHooks::instance() {
  // Made on the first call, so code that runs during static initialisation elsewhere can already
  // use it.
  static RdKeyboardPanelHooks hooks = shortcutScreens();
  Q_UNUSED(kShortcutServicesInstalled);
  return hooks;
}

// Assigns into the same object, so references from instance() stay valid, but a replaced hook is
// gone for their holders too.
void RdKeyboardPanelHooks::reset() { instance() = shortcutScreens(); }
