/*
 * Switches the single-host view to another host. A tap is recorded, then either passed on at once
 * as a null host, meaning the next one, or answered with a menu whose rows carry the hosts
 * themselves. Both ways end in the same SwitchAction. The link row of a long menu takes another
 * path: it closes the menu and asks the device list to change its form.
 */
#include "switch_single_device_widget.h"

#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "device_list_view_model.h"
#include "l10n.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "single_device_icon_button.h"
#include "single_device_services.h"
#include "text/pexa_link.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using HostItem = PexaPopMenuItem<std::shared_ptr<VNHost>>;

// The last row of a long host menu: the centred link back to the list form; a tap on the row
// outside the link does the same.
class MoreDevicesRow final : public QWidget {
 public:
  // The tap runs on a later turn of the loop: it closes the menu this row lies in.
  MoreDevicesRow(std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _onTap([onTap = std::move(onTap)] {
          // The application object is the context, so the queued call still runs when the row is
          // gone by then; a call bound to the row would be dropped with it.
          QMetaObject::invokeMethod(QCoreApplication::instance(), onTap, Qt::QueuedConnection);
        }) {
    setObjectName(u"viewMoreDevicesRow"_s);
    setFixedHeight(32);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(new PexaLink({.title = getLocalizations(this).viewMoreDevices(), .onTap = _onTap, .fontSize = 14},
                                this));
    row->addStretch(1);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }
  // Accepting the press makes this row the mouse grabber, so the release arrives here; an ignored
  // press would go on to the parent widget.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }

 private:
  std::function<void()> _onTap;
};

QString hostTitle(const VNHost& host) {
  if (!host.info) return {};
  return host.info->value(u"name"_s).toString();
}

}  // namespace

SwitchSingleDeviceWidget::SwitchSingleDeviceWidget(DeviceListViewModel& devices, SwitchAction action, QWidget* parent)
    : QWidget(parent), _devices(devices), _action(std::move(action)) {
  setObjectName(u"switchSingleDevice"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  // Asked once, at construction: when there is nothing to switch to, the widget keeps zero size
  // and _button stays null.
  if (!_devices.isShowSwitchDevice()) {
    setFixedSize(0, 0);
    return;
  }
  _button = new SingleDeviceIconButton({.glyph = kGlyph,
                                        .glyphSize = 22,
                                        .tooltip = getLocalizations(this).switchDevice(),
                                        .tooltipWaitMs = 200,
                                        .onTap = [this] { _switchDevice(); }},
                                       this);
  row->addWidget(_button);
}

SwitchSingleDeviceWidget::~SwitchSingleDeviceWidget() = default;

void SwitchSingleDeviceWidget::_switchDevice() {
  SingleDeviceServices::analytics(u"设备_设备详情"_s, u"切换设备"_s);
  if (!isVisible()) return;
  if (_devices.allShowHostsQuantity() >= 3) {
    _buildPopMenu();
    return;
  }
  if (_action) _action(nullptr);
}

void SwitchSingleDeviceWidget::_buildPopMenu() {
  // The menu's callbacks can outlive this widget, so they hold a guarded pointer and test it
  // before use.
  const QPointer<SwitchSingleDeviceWidget> self(this);
  QList<HostItem> items;
  for (const auto& host : _devices.switchHostList()) {
    HostItem item;
    item.id = host->remoteId();
    item.title = hostTitle(*host);
    item.value = host;
    items.append(item);
  }
  // With 10 shown hosts there is no link; from 11 on it is added, and the maxShowCount of 11
  // leaves room for it.
  if (_devices.allShowHostsQuantity() > kMaxListed) {
    HostItem more;
    more.id = u"viewMoreDevices"_s;
    more.content = [self](QWidget* parent) -> QWidget* {
      return new MoreDevicesRow([self] { if (self) self->_onTapMoreDevice(); }, parent);
    };
    items.append(more);
  }
  PexaPopMenuShowOptions<std::shared_ptr<VNHost>> options;
  options.items = std::move(items);
  options.callback = [self](int, const HostItem& item) {
    // The link row has no value, so a choice reported for it ends here; its own tap handler does
    // the work.
    if (!self || !item.value) return;
    if (self->_action) self->_action(*item.value);
  };
  options.hideLastPopover = true;
  options.maxShowCount = kMaxListed + 1;
  options.popMenuWidth = kMenuWidth;
  PexaPopMenuMgr::showMenu(window(), _button, std::move(options));
}

void SwitchSingleDeviceWidget::_onTapMoreDevice() {
  VnLogger::info(u"[switch_single_device_widget] [_onTapMoreDevice]"_s);
  // The menu is closed first and visibility is read after that, so the form changes only while
  // this widget is still shown.
  PexaPopMenuMgr::removeEntry();
  const bool mounted = isVisible();
  VnLogger::info(u"[switch_single_device_widget] [_onTapMoreDevice] removeEntry mounted "_s +
                 (mounted ? u"true"_s : u"false"_s));
  if (mounted) _devices.toggleShowType(this, false);
}
