#include "device_single_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "device_cables_widget.h"
#include "device_last_image_plusw_widget.h"
#include "device_list_view_model.h"
#include "extend_screen_controlled.h"
#include "extension_hardware_on_vn_host.h"
#include "home_fastcode_view_model.h"
#include "host_manager_vm.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pop_menu/pexa_button_pop_menu_mgr.h"
#include "single_device_ad_widget.h"
#include "single_device_applist_widget.h"
#include "single_device_header_widget.h"
#include "single_device_plugs_widget.h"
#include "single_device_services.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The page's own background in the theme's page colour.
class PageBackground final : public QWidget {
 public:
  explicit PageBackground(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), vn::kit::theme(this).bg2);
  }
};

}  // namespace

int DeviceSingleWidget::columnWidth(double width, bool sidePanelOpen) {
  const bool ads = !sidePanelOpen;
  const double x = ads ? width - kAdRoom : width;
  const int b = fixedContentWidth(sidePanelOpen);
  if (std::isnan(x) || x >= b) return b;
  return static_cast<int>(std::clamp(x, 200.0, static_cast<double>(b)));
}

DeviceSingleWidget::DeviceSingleWidget(DeviceListViewModel& devices, HostManagerVm* hostVm, Inputs inputs,
                                       QWidget* parent)
    : QWidget(parent), _devices(devices), _hostVm(hostVm), _inputs(std::move(inputs)) {
  setObjectName(u"deviceSingle"_s);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  auto* background = new PageBackground(this);
  page->addWidget(background);
  auto* inside = new QVBoxLayout(background);
  inside->setContentsMargins(0, 0, 0, 0);
  _scroll = new QScrollArea(background);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  inside->addWidget(_scroll);
  connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [] {
    if (PexaButtonPopMenuMgr::isShowing()) PexaButtonPopMenuMgr::removeEntry();
  });

  _loading = new ExtendScreenLoading(width(), height(), getLocalizations(this).extendedScreenStarting(), this);
  _loading->hide();

  connect(&_devices, &DeviceListViewModel::changed, this, [this] { scheduleRebuild(); });
  // The host list matters here only for its first load.
  if (_hostVm) {
    connect(_hostVm, &HostManagerVm::changed, this, [this] {
      if (_hostVm && _hostVm->loaded != _builtLoaded) scheduleRebuild();
    });
  }
  registerExtendScreenHook();
  rebuild();
}

DeviceSingleWidget::~DeviceSingleWidget() {
  if (const auto& clear = SingleDeviceServices::hooks().clearStateForExtendScreen) {
    clear(QString::fromLatin1(kExtendScreenStateType));
  }
}

void DeviceSingleWidget::registerExtendScreenHook() {
  const auto& set = SingleDeviceServices::hooks().setStateForExtendScreen;
  if (!set) return;
  const QPointer<DeviceSingleWidget> self(this);
  set(QString::fromLatin1(kExtendScreenStateType), [self](std::function<void()> action) {
    if (self) self->_setStateForExtendScreen(action);
  });
}

void DeviceSingleWidget::_setStateForExtendScreen(const std::function<void()>& action) {
  if (action) action();
  scheduleRebuild();
}

void DeviceSingleWidget::setSidePanelOpen(bool open) {
  if (_inputs.sidePanelOpen == open) return;
  _inputs.sidePanelOpen = open;
  rebuild();
}

void DeviceSingleWidget::scheduleRebuild() {
  if (_rebuildQueued) return;
  _rebuildQueued = true;
  QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void DeviceSingleWidget::rebuild() {
  _rebuildQueued = false;
  ++_builds;
  _selector = std::make_shared<SingleDeviceSelectorModel>(SingleDeviceSelectorModel{_devices.showSingleHost()});
  const std::shared_ptr<VNHost> host = _selector->showSingleHost;
  _header = nullptr;
  _preview = _grid = _appList = _cables = nullptr;
  _leftAd = _rightAd = nullptr;
  _gridItems.clear();
  _column = nullptr;
  // Taken out first: the scroll area would delete it at once, and a rebuild may come from inside it.
  if (QWidget* old = _scroll->takeWidget()) old->deleteLater();
  _content = new QWidget;
  _content->setObjectName(u"deviceSingleContent"_s);
  _scroll->setWidget(_content);

  const bool loaded = _hostVm ? _hostVm->loaded : true;
  _builtLoaded = loaded;
  const bool hasHost = host && !host->remoteId().isEmpty();
  _loading->setText(getLocalizations(this).extendedScreenStarting());
  _loading->setVisible(hasHost && SingleDeviceServices::extendScreenStarting(*host));
  _loading->raise();
  if (!hasHost && !loaded) return;

  auto* row = new QHBoxLayout(_content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const bool ads = !_inputs.sidePanelOpen;
  if (ads) {
    _leftAd = new SingleDeviceAdWidget(_devices, SingleDeviceAdWidget::Side::left, _content);
    row->addWidget(_leftAd, 1, Qt::AlignTop);
  } else {
    row->addStretch(1);
  }
  _column = new QWidget(_content);
  _column->setObjectName(u"deviceSingleColumn"_s);
  auto* body = new QVBoxLayout(_column);
  body->setContentsMargins(0, 4, 0, 24);
  body->setSpacing(0);
  buildBody(body, host ? host : std::make_shared<VNHost>());
  body->addStretch(1);
  row->addWidget(_column, 0, Qt::AlignTop);
  if (ads) {
    _rightAd = new SingleDeviceAdWidget(_devices, SingleDeviceAdWidget::Side::right, _content);
    row->addWidget(_rightAd, 1, Qt::AlignTop);
  } else {
    row->addStretch(1);
  }
  applyWidths();
}

void DeviceSingleWidget::buildBody(QVBoxLayout* body, const std::shared_ptr<VNHost>& host) {
  QList<PluginItemModel> items;
  for (const PluginItemModel& item : SingleDeviceServices::supportPlugins(*host)) {
    if (item.type != PluginItemType::control && item.type != PluginItemType::watch) items.append(item);
  }
  if (!host->remoteId().isEmpty()) {
    if (const std::optional<PluginItemModel> extend = SingleDeviceServices::extendScreenPlugin(*host)) {
      const auto at = std::find_if(items.begin(), items.end(),
                                   [](const PluginItemModel& item) { return item.type == PluginItemType::extendScreen; });
      if (at != items.end()) {
        *at = *extend;
      } else {
        items.append(*extend);
      }
    }
  }
  _gridItems = items;
  const bool running = SingleDeviceServices::extendScreenNow(*host);
  const int g = fixedContentWidth(_inputs.sidePanelOpen);

  const QPointer<DeviceSingleWidget> self(this);
  _header = new SingleDeviceHeaderWidget(
      _devices, host, _inputs.switchAction, [self] { if (self) self->_refreshShowHost(); }, _inputs.detailsAction,
      _column);
  body->addWidget(_header);
  _preview = new DeviceLastImagePluswWidget(host, {PluginItemType::control, PluginItemType::watch}, 240, running, 24,
                                            _column, _previewState);
  body->addWidget(_preview);

  const bool online = host->isOnline();
  const bool products = SingleDeviceServices::hooks().canShowProducts && SingleDeviceServices::hooks().canShowProducts(*host);
  if (online && (!items.isEmpty() || products)) {
    body->addSpacing(24);
    _grid = new SingleDevicePlugsWidget(
        host, items,
        [self](const PluginItemModel& item, const std::shared_ptr<VNHost>& tapped, bool isRunning) {
          if (self) self->_clickExtendScreen(item, tapped, isRunning);
        },
        running, g, _column);
    body->addWidget(_grid);
  }
  if (online) {
    if (const auto& builder = SingleDeviceServices::hooks().appList) {
      _appList = builder(_column, host, running, _inputs.appListAction, g);
    } else {
      _appList = new SingleDeviceApplistWidget(
          {.host = host,
           .blocked = running,
           .onMore = [action = _inputs.appListAction](std::shared_ptr<VNHost>) {
             if (action) action();
           },
           .width = g},
          _column);
    }
    if (_appList != nullptr) body->addWidget(_appList);
  }
  if (online && ExtensionHardwareOnVNHost::isSupportCables(*host)) {
    body->addSpacing(24);
    const auto& builder = SingleDeviceServices::hooks().cablePanel;
    _cables = builder ? builder(_column, host) : new DeviceCablesWidget(host, true, nullptr, _column);
    if (_cables != nullptr) body->addWidget(_cables);
  }
}

void DeviceSingleWidget::applyWidths() {
  if (_column) _column->setFixedWidth(columnWidth(width(), _inputs.sidePanelOpen));
}

void DeviceSingleWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyWidths();
  _loading->setGeometry(rect());
}

void DeviceSingleWidget::_clickExtendScreen(const PluginItemModel&, const std::shared_ptr<VNHost>& host,
                                            bool running) {
  if (running) {
    SingleDeviceServices::analytics(u"导航_设备"_s, u"设备列表_副屏"_s, u"结束"_s);
    // _handleExtendScreenConfirmClose: over the root context, not closed by a tap outside.
    const auto& show = SingleDeviceServices::hooks().showExtendScreenStopConfirm;
    auto stop = [] {
      if (const auto& stopHook = SingleDeviceServices::hooks().extendScreenStop) stopHook();
    };
    if (show) {
      show(window(), false, stop);
    } else {
      VnLogger::info(u"[device_single_widget] [_handleExtendScreenConfirmClose] stop confirmation not available"_s);
    }
    return;
  }
  SingleDeviceServices::analytics(u"导航_设备"_s, u"设备列表_副屏"_s);
  registerExtendScreenHook();
  const auto& prepare = SingleDeviceServices::hooks().prepareExtendScreen;
  if (!prepare) return;
  const QPointer<QWidget> context(window());
  QCoro::Task<> starting = [](QPointer<QWidget> context, std::shared_ptr<VNHost> host) -> QCoro::Task<> {
    const bool ready = co_await SingleDeviceServices::hooks().prepareExtendScreen(context, host);
    if (!ready) co_return;
    const auto& check = SingleDeviceServices::hooks().checkExtendScreenForApi;
    if (!check) co_return;
    const auto& fastcode = SingleDeviceServices::hooks().fastcode;
    // Named before the await: GCC 12 destroys a conditional's temporaries in a co_await
    // expression twice.
    const QString code = fastcode ? fastcode() : HomeFastCodeViewModel::fastcode();
    co_await check(context, host, code);
  }(context, host);
  Q_UNUSED(starting)
}

void DeviceSingleWidget::_refreshShowHost() {
  _devices.refreshResetData();
  if (_inputs.refreshAction) _inputs.refreshAction();
}
