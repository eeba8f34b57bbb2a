/*
 * Lays the device list and the selected device's detail side by side and keeps both in step with
 * two view models. A click or a route argument sets the selection in the detail model, and the
 * models' changed signals drive _rebuildList and _rebuildDetail, which bring the child widgets up
 * to date. Reloads run as coroutines behind a loading indicator. Route requests and the detail
 * page's own callbacks are put off to the next turn of the event loop, so they do not act in the
 * middle of the call that raised them.
 */
#include "hardware_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "hardware_ad_view_model.h"
#include "hardware_detail_view_model.h"
#include "hardware_detil_widget.h"
#include "hardware_item_utils.h"
#include "hardware_list_widget.h"
#include "hardware_view_model.h"
#include "l10n.h"
#include "notice/pexa_loading.h"
#include "pexa_router_delegate.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kRoute = u"/hardware"_s;
}  // namespace

HardwareWidget::HardwareWidget(HardwareViewModel& list, HardwareDetailViewModel& detail, HardwareAdViewModel* ads,
                               QWidget* parent)
    : QWidget(parent), _list(list), _detail(detail), _ads(ads) {
  setObjectName(u"hardwarePage"_s);
  // The page colour and the divider are painted from the theme in effect, so a theme switch
  // recolours them (a palette taken here would keep the colours of the theme at construction).
  setAttribute(Qt::WA_OpaquePaintEvent);
  _row = new QHBoxLayout(this);
  _row->setContentsMargins(0, 0, 0, 0);
  _row->setSpacing(0);
  _listArea = new HardwareListWidget(
      _list, _ads, [this](const std::shared_ptr<WakeupDeviceItem>& device) { _handleSelectHardware(device); },
      [this] {
        // A QCoro task starts at once and runs on after its Task object is destroyed, so this
        // returns at the first suspension and the reload finishes by itself.
        QCoro::Task<> loading = _updateHarwareListData();
        Q_UNUSED(loading);
      },
      this);
  _row->addWidget(_listArea, 1);
  _divider = new QWidget(this);
  _divider->setObjectName(u"hardwareDetailDivider"_s);
  _divider->setFixedWidth(1);
  _row->addWidget(_divider);
  _divider->hide();

  connect(&_list, &HardwareViewModel::changed, this, [this] { _rebuildList(); });
  // The list is rebuilt too, because its inputs carry the selected device.
  connect(&_detail, &HardwareDetailViewModel::changed, this, [this] {
    _rebuildList();
    _rebuildDetail();
  });
  NavigationViewModel::addListener(this);
  PexaRouterDelegate::registerInRouteCallback(kRoute, this, [self = QPointer<HardwareWidget>(this)](
                                                                 const PexaNavigatorKeyPtr&, const QVariant& arguments) {
    // After the frame in which the router switched here.
    QTimer::singleShot(0, self, [self, arguments] {
      if (self) self->_handlerRouterNavigate(arguments);
    });
  });
  // The models may already hold devices or a selection from before the signals were connected, so
  // both halves are built once here.
  _rebuildList();
  _rebuildDetail();
}

// The route callback is keyed by route and owner, so both must be the same values the constructor
// registered.
HardwareWidget::~HardwareWidget() { PexaRouterDelegate::removeInRouteCallback(kRoute, this); }

QColor HardwareWidget::pageColor() const {
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  // QColor lightness runs from 0 to 255, and a bg1 below 128 is taken as a dark theme. A bg1 of
  // lightness 24 is used itself, while one of 255 gives way to fill2.
  return colors.bg1.lightness() < 128 ? colors.bg1 : colors.fill2;
}

void HardwareWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The widget is marked opaque, so Qt does not erase behind it; the whole dirty rectangle has to
  // be filled or old pixels would stay.
  painter.fillRect(event->rect(), pageColor());
  // The divider does not fill its own background, so the line painted here in the parent shows
  // through it.
  if (_divider->isVisible()) painter.fillRect(_divider->geometry(), PexaThemeFunction::theme(this).border2);
}

void HardwareWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_detailHost) _detailHost->setFixedWidth(HardwareDetilWidget::landscapeWidthFor(width()));
}

HardwareWidget* HardwareWidget::fromProviders(QWidget* parent) {
  auto* list = ProviderScope::maybeRead<HardwareViewModel>();
  auto* detail = ProviderScope::maybeRead<HardwareDetailViewModel>();
  // The constructor binds these two as references, so both must exist; the ad model is a pointer
  // and may be null.
  if (list == nullptr || detail == nullptr) return nullptr;
  return new HardwareWidget(*list, *detail, ProviderScope::maybeRead<HardwareAdViewModel>(), parent);
}

void HardwareWidget::callbackMainNavigatioChange(DestinationHandlerType type) {
  // Once the list is loaded, entering the tab again starts no further reload.
  if (type != DestinationHandlerType::hardware || _list.isLoaded()) return;
  QCoro::Task<> loading = _updateHarwareListData();
  Q_UNUSED(loading);
}

QCoro::Task<> HardwareWidget::_updateHarwareListData() {
  const QPointer<HardwareWidget> self(this);
  PexaLoading::show(this, false);
  // The indicator goes however the reload ends.
  struct Dismiss {
    ~Dismiss() { PexaLoading::dismiss(); }
  } dismiss;
  // Nothing of the widget is used after this await, so its destruction during the reload does no
  // harm to the rest of the coroutine. Code added below must test self first.
  co_await _list.updateHarwareListData();
  Q_UNUSED(self);
}

void HardwareWidget::_handleSelectHardware(const std::shared_ptr<WakeupDeviceItem>& device) {
  // Selecting the device that is already selected closes its detail, so the same click acts as a
  // toggle.
  if (device && device == _detail.selectedHardware()) {
    _handleCloseDetail();
    return;
  }
  _detail.setSelectedHardware(device);
}

void HardwareWidget::_handleCloseDetail() {
  if (_detail.selectedHardware()) _detail.setSelectedHardware(nullptr);
}

void HardwareWidget::_handlerRouterNavigate(const QVariant& arguments) {
  // A variant that holds no map becomes an empty one; then the tab stays, only "default" is
  // logged, and the method returns for want of a serial number.
  const QVariantMap map = arguments.toMap();
  const std::optional<HardwareNavType> requested =
      map.value(u"setCurrentGroup"_s).typeId() == QMetaType::QString
          ? hardwareNavTypeFromName(map.value(u"setCurrentGroup"_s).toString())
          : std::nullopt;
  // The tab is switched before the search below, so that the search reads the list as it stands
  // under the new tab.
  if (requested && requested != _list.selectedNavType()) {
    for (const HardwareTypeViewModel& tab : TypeViewModel::getTypeLists()) {
      if (tab.type == *requested) _list.setSelectedHardwareType(tab);
    }
  }
  VnLogger::info(u"[hardware_widget] [_handlerRouterNavigate] "_s +
                 (requested ? hardwareNavTypeName(*requested) : u"default"_s));
  const QString sn = map.value(u"sn"_s).typeId() == QMetaType::QString ? map.value(u"sn"_s).toString() : QString();
  if (sn.isEmpty()) return;
  std::shared_ptr<WakeupDeviceItem> found;
  for (const auto& device : _list.currentHardwareList()) {
    if (device->sn == sn) {
      found = device;
      break;
    }
  }
  if (!found) return;
  // _handleSelectHardware would read this as a second click and close the detail, so a device that
  // is already open is dealt with here.
  if (found == _detail.selectedHardware()) {
    _routeSn = sn;
    _rebuildDetail();
    if (!HardwareItemUtils::isOnline(found)) {
      PexaToast::showToast(window(), getLocalizations(this).hardwareInitializing());
    }
    return;
  }
  // Set before the selection, because the model's change runs _rebuildDetail, which compares this
  // serial number with the device's.
  _routeSn = sn;
  _handleSelectHardware(found);
}

void HardwareWidget::_rebuildList() {
  HardwareListWidget::Inputs inputs;
  inputs.hardwareList = _list.currentHardwareList();
  inputs.selectedTab = _list.selectedHardwareType();
  // The model keeps the tab's title in the language it was chosen in.
  if (inputs.selectedTab) {
    for (const HardwareTypeViewModel& tab : TypeViewModel::getTypeLists()) {
      if (tab.type == inputs.selectedTab->type) inputs.selectedTab->title = tab.title;
    }
  }
  inputs.selectedDevice = _detail.selectedHardware();
  inputs.loaded = _list.isLoaded();
  _listArea->setInputs(std::move(inputs));
}

// Does nothing when the shown device is still selected and a page exists exactly when a device
// does. Going from device A to B, the open page is first offered B through setDevice; if it
// declines, the page is replaced. A null selection removes the page and hides the divider.
void HardwareWidget::_rebuildDetail() {
  const std::shared_ptr<WakeupDeviceItem> device = _detail.selectedHardware();
  const bool openedBySn = device && _routeSn && *_routeSn == device->sn;
  // The flag is handed to a new page only; clearing it after the first load keeps the page.
  if (device == _shownDevice && (_detailHost != nullptr) == (device != nullptr)) return;
  // Another socket in the same panel: the page takes the record and keeps what it has open.
  if (_detailHost && device && _shownDevice && _detailHost->setDevice(device)) {
    _shownDevice = device;
    return;
  }
  _shownDevice = device;
  _shownOpenedBySn = openedBySn;
  if (_detailHost) {
    _detailHost->hide();
    // Hidden at once but deleted later, so a call still running inside the old page can return
    // before the page is destroyed.
    _detailHost->deleteLater();
    _detailHost = nullptr;
  }
  _divider->setVisible(device != nullptr);
  if (!device) return;
  _detailHost = new HardwareDetilWidget(
      device, false, [this](QWidget*) { QTimer::singleShot(0, this, [this] { _handleCloseDetail(); }); }, openedBySn,
      [self = QPointer<HardwareWidget>(this)] {
        QTimer::singleShot(0, self, [self] {
          if (self) self->_routeSn.reset();
        });
      },
      this);
  // resizeEvent only sets the width when the window changes size, so a new page needs its width
  // here.
  _detailHost->setFixedWidth(HardwareDetilWidget::landscapeWidthFor(width()));
  _row->addWidget(_detailHost);
}
