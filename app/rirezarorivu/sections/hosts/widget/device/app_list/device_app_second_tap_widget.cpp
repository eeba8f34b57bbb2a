/*
 * Puts a child view in a margin-free wrapper and turns right presses on it into a three-item menu.
 * The constructor installs an event filter on the child; the filter maps the press into wrapper
 * coordinates and hands it to showMenu, which passes the items to the shared menu manager. The
 * item callbacks capture their own copies of host and app, so a choice acts on what was current
 * when the menu opened.
 */
#include "device_app_second_tap_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "l10n.h"
#include "pop_menu/pexa_second_tap_menus.h"
#include "quick_app_actions.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

DeviceAppSecondTapWidget::DeviceAppSecondTapWidget(QWidget* child, VNHostQuickApp app, std::shared_ptr<VNHost> host,
                                                   QWidget* parent)
    : QWidget(parent), _child(child), _app(std::move(app)), _host(std::move(host)) {
  setObjectName(u"DeviceAppSecondTapWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_child) {
    layout->addWidget(_child);
    _child->installEventFilter(this);
  }
}

DeviceAppSecondTapWidget::~DeviceAppSecondTapWidget() = default;

bool DeviceAppSecondTapWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _child && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::RightButton) {
      showMenu(_child->mapTo(this, press->position().toPoint()));
      // Filtering the press out keeps it from the child, so a right click does not also start the
      // child's own press handling. Other buttons fall through to it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DeviceAppSecondTapWidget::showMenu(const QPoint& position) {
  if (!_host) return;
  const AppLocalizations& texts = getLocalizations(this);
  // A list redraw can delete this widget before an item is chosen; the guarded pointer then turns
  // null instead of dangling.
  const QPointer<QWidget> self(this);
  const std::shared_ptr<VNHost> host = _host;
  const VNHostQuickApp app = _app;
  SecTapMenuOptions options;
  options.context = this;
  options.width = kMenuWidth;
  options.height = kMenuHeight;
  options.position = mapTo(window(), position);
  options.items = {
      {texts.open(), [self, host, app](int, const PexaSecTapMenuItemModel&) {
         quick_app_actions::openFromMenu(self, host, app);
       }},
      {app.isTop.value_or(false) ? texts.unTop() : texts.top(),
       [host, app](int, const PexaSecTapMenuItemModel&) { quick_app_actions::toggleTopFromMenu(host, app); }},
      {texts.addDesktopShortcut(), [host, app](int, const PexaSecTapMenuItemModel&) {
         quick_app_actions::addDesktopShortcut(host, app);
       }},
  };
  AppSecondTapMenusMgr::share().menus.showMenus(std::move(options));
}
