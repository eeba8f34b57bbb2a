/*
 * Shows the temperature and humidity web page of one device, either as a page with its own
 * navigation bar or as a tab. _resolve asks the services about firmware and sensor config and
 * picks an upgrade notice, the main page or the settings page. _applyResolvedWebUrl then adds
 * token and serial number, _storeAddress keeps the address and _buildWebviewOption creates the web
 * view. The waiting steps are coroutines that can outlast a change of device, so they compare
 * _generation and check that the widget still lives before touching it again. _showBody switches
 * the stack between the possible bodies.
 */
#include "temperature_humidity_entry_widget.h"

#include <QtCore/QJsonObject>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "hardware_ops.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "vn_logger.h"
#include "pexa_navigator.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "wakeup_device_item.h"
#include "web/web_view_initializer.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TemperatureHumidityServices realServices() {
  TemperatureHumidityServices services;
  services.getPlugVersion = &ExtensionDetailAboutOnWakeupDeviceItem::getPlugVersion;
  services.getSmartPlugUpgradeInfo = &ExtensionDetailProtectOnWakeupDeviceItem::getSmartPlugUpgradeInfo;
  services.getTemperatureHumidityConfig = &ExtensionDetailProtectOnWakeupDeviceItem::getTemperatureHumidityConfig;
  services.accessToken = &webTabToken;
  services.createWebView = [](std::shared_ptr<WebViewOption> option, QWidget* parent) -> QWidget* {
    return RireDedodir::createWebview(std::move(option), parent);
  };
  return services;
}

// The theme lookup through the widget can throw; the current theme then supplies the colour, so
// painting and building the web view go on.
QColor baseBackground(const QWidget* widget) {
  try {
    return PexaThemeFunction::theme(widget).bg1;
  } catch (const std::exception&) {
    return PexaThemeFunction::currentTheme().bg1;
  }
}

vn::kit::KitText* centredText(const QString& text, double size, QFont::Weight weight, PexaThemeExtension::Role role,
                              QWidget* parent) {
  vn::kit::KitText::Options options;
  options.text = text;
  options.style = vn::kit::KitTextLook{.size = size, .color = std::nullopt, .weight = weight, .height = 1.4};
  options.alignment = Qt::AlignCenter;
  options.colorRole = role;
  return new vn::kit::KitText(options, parent);
}

}  // namespace

// The table is built on the first call and handed out by reference, so a caller can replace single
// services and later calls of the widget use the replacement.
TemperatureHumidityServices& TemperatureHumidityServices::instance() {
  static TemperatureHumidityServices services = realServices();
  return services;
}

// Assigns into the same object, so references obtained from instance() stay valid and see the real
// services again.
void TemperatureHumidityServices::reset() { instance() = realServices(); }

// The two pages differ only in the fragment: pageUrl(true) ends in "#/setting", pageUrl(false) in
// "#/".
QString TemperatureHumidityEntryWidget::pageUrl(bool settings) {
  return WebPageHosts::webConsoleOrigin() + QString::fromUtf16(kPagePath) + (settings ? u"#/setting"_s : u"#/"_s);
}

TemperatureHumidityEntryWidget::TemperatureHumidityEntryWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"temperatureHumidityEntry"_s);
  _title = getLocalizations(parent != nullptr ? parent : this).hwTempHumiditySensor();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _body = new QWidget(this);
  _stack = new QStackedLayout(_body);
  _stack->setContentsMargins(0, 0, 0, 0);

  _loading = new QWidget(_body);
  _loading->setObjectName(u"temperatureHumidityLoading"_s);
  auto* loadingBox = new QVBoxLayout(_loading);
  loadingBox->addStretch(1);
  loadingBox->addWidget(new DetailLoadingWidget(36, _loading), 0, Qt::AlignCenter);
  loadingBox->addStretch(1);
  _stack->addWidget(_loading);

  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  _upgrade = new QWidget(_body);
  _upgrade->setObjectName(u"temperatureHumidityUpgrade"_s);
  auto* upgradeBox = new QVBoxLayout(_upgrade);
  upgradeBox->setContentsMargins(24, 0, 24, 0);
  upgradeBox->setSpacing(12);
  upgradeBox->addStretch(1);
  vn::kit::KitText* tooLow = centredText(texts.hwVersionTooLow(), 16, QFont::DemiBold, &PexaThemeExtension::text1, _upgrade);
  tooLow->setObjectName(u"temperatureHumidityVersionTooLow"_s);
  upgradeBox->addWidget(tooLow);
  vn::kit::KitText* hint = centredText(texts.hwTempHumidityUnsupported(), 14, QFont::Normal, &PexaThemeExtension::text2, _upgrade);
  hint->setObjectName(u"temperatureHumidityUnsupported"_s);
  upgradeBox->addWidget(hint);
  upgradeBox->addStretch(1);
  _stack->addWidget(_upgrade);

  _message = centredText(QString(), 14, QFont::Normal, &PexaThemeExtension::text2, _body);
  _message->setObjectName(u"temperatureHumidityMessage"_s);
  _message->setContentsMargins(24, 0, 24, 0);
  _stack->addWidget(_message);

  _pageHolder = new QWidget(_body);
  _pageHolder->setObjectName(u"temperatureHumidityPage"_s);
  // Needed for the Window colour of the palette to be painted; _buildWebviewOption sets that
  // colour once the page's background is known.
  _pageHolder->setAutoFillBackground(true);
  auto* pageBox = new QVBoxLayout(_pageHolder);
  pageBox->setContentsMargins(0, 0, 0, 0);
  _stack->addWidget(_pageHolder);

  _rebuildNavigation();
  column->addWidget(_body, 1);
  _showBody(BodyState::loading);
  // Must stay last. A QCoro task starts at once and runs until its first real wait, so with
  // services that answer immediately it can reach _showBody inside this constructor. All stack
  // widgets have to exist by then, and showing the loading body later would cover the result.
  // Dropping the task object does not stop the coroutine.
  QCoro::Task<> resolving = _resolve();
  Q_UNUSED(resolving);
}

TemperatureHumidityEntryWidget::~TemperatureHumidityEntryWidget() {
  // Comes first so that the weak pointers held by coroutines and web view callbacks expire before
  // the view is torn down. A QPointer alone would not do, as it is still set while this destructor
  // body runs.
  _alive.reset();
  _dropWebView();
}

void TemperatureHumidityEntryWidget::setDevice(std::shared_ptr<const WakeupDeviceItem> device, bool sensorConnected) {
  // -1 stands for no device, so going from none to none counts as unchanged. With the same id the
  // new options are kept but the page stays as it is; a changed sensorConnected then takes effect
  // at the next _resolve.
  const qint64 before = _options.device ? _options.device->deviceId : -1;
  const qint64 after = device ? device->deviceId : -1;
  _options.device = std::move(device);
  _options.sensorConnected = sensorConnected;
  if (before == after) return;
  _dropWebView();
  _option.reset();
  _pageAddress.reset();
  _upgradeNeeded = false;
  _showBody(BodyState::loading);
  QCoro::Task<> resolving = _resolve();
  Q_UNUSED(resolving);
}

void TemperatureHumidityEntryWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.fillRect(rect(), baseBackground(this));
}

// Replaces the bar, as it takes its title only when built. Without a navigation bar nothing
// happens, so callers need not ask first.
void TemperatureHumidityEntryWidget::_rebuildNavigation() {
  if (!_options.withNavigationBar) return;
  if (_nav) {
    // deleteLater waits for the event loop, so the old bar is hidden now to keep it from showing
    // beside the new one.
    _nav->hide();
    _nav->deleteLater();
  }
  const QPointer<TemperatureHumidityEntryWidget> self(this);
  _nav = new DetailNavWidget({.title = _title,
                              .onBack =
                                  [self] {
                                    if (self) self->_closePage();
                                  },
                              .rightView = nullptr,
                              .subtitle = nullptr},
                             this);
  _nav->setObjectName(u"temperatureHumidityNav"_s);
  // Index 0 keeps the bar above the body, whether the body is already in the layout or, as in the
  // constructor, is added afterwards. The cast relies on the QVBoxLayout made there.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, _nav);
}

QCoro::Task<> TemperatureHumidityEntryWidget::_resolve() {
  const std::weak_ptr<bool> alive = _alive;
  const QPointer<TemperatureHumidityEntryWidget> self(this);
  // Each run takes a new number, which makes earlier ones stale. If the device changes while run 1
  // waits for the firmware answer, run 2 starts; run 1 then finds 1 != 2 and returns without
  // touching the page.
  const quint64 generation = ++_generation;
  const QString sn = _options.device ? _options.device->sn : QString();
  TemperatureHumidityServices& services = TemperatureHumidityServices::instance();
  // Without a serial number there is nothing to ask the services, so the plain main page is
  // stored, without token or sn, and the owner's onClose is called.
  if (sn.isEmpty()) {
    QCoro::Task<QString> common = WebViewUtils::getCommonUrlAsync(pageUrl(false), this);
    const QString address = co_await std::move(common);
    if (alive.expired() || !self || generation != _generation) co_return;
    _upgradeNeeded = false;
    _storeAddress(getLocalizations(this).hwTempHumiditySensor(), address);
    // Called through a copy and as the last step, because the callback may destroy this widget
    // along with _options.
    const std::function<void()> close = _options.onClose;
    if (close) close();
    co_return;
  }
  bool settings = false;
  try {
    bool supported = false;
    bool upgradeWouldAdd = false;
    try {
      QCoro::Task<std::optional<PlugVersionInfo>> reading = services.getPlugVersion(sn);
      const std::optional<PlugVersionInfo> version = co_await std::move(reading);
      // A missing or empty version skips the upgrade question and leaves both flags false, which
      // lets the page open.
      const QString text = version && version->version ? *version->version : QString();
      if (!text.isEmpty()) {
        QCoro::Task<PlugUpgradeInfo> asking = services.getSmartPlugUpgradeInfo(sn, text);
        const PlugUpgradeInfo info = co_await std::move(asking);
        supported = info.curVerTemperatureHumidityFunc;
        upgradeWouldAdd = info.nextVerTemperatureHumidityFunc;
      }
    } catch (const std::exception& error) {
      // The firmware check only holds the page back when it knows better; unknown lets it open.
      VnLogger::warning(u"Temperature and humidity firmware check failed: %1"_s.arg(QString::fromUtf8(error.what())));
    }
    // One check after both firmware questions is enough, since up to here only locals and the
    // static services are used.
    if (alive.expired() || !self || generation != _generation) co_return;
    // The notice appears only when the current firmware lacks the function and the next one has
    // it. If neither has it, an upgrade would not help and the page opens all the same.
    if (!supported && upgradeWouldAdd) {
      _dropWebView();
      _option.reset();
      _pageAddress.reset();
      _title = getLocalizations(this).hwTempHumiditySensor();
      _upgradeNeeded = true;
      _rebuildNavigation();
      _showBody(BodyState::upgradeNeeded);
      co_return;
    }
    bool configured = false;
    try {
      QCoro::Task<TemperatureHumidityConfig> asking = services.getTemperatureHumidityConfig(sn);
      const TemperatureHumidityConfig config = co_await std::move(asking);
      // A config counts once its model holds more than blanks. If the read throws, configured
      // stays false and sensorConnected alone decides.
      configured = !config.model.trimmed().isEmpty();
    } catch (const std::exception& error) {
      VnLogger::warning(u"Temperature and humidity config read failed: %1"_s.arg(QString::fromUtf8(error.what())));
    }
    if (alive.expired() || !self || generation != _generation) co_return;
    // Read after the waits, so a sensorConnected that setDevice changed meanwhile for the same
    // device is already taken into account.
    settings = _options.sensorConnected || configured;
    _upgradeNeeded = false;
  } catch (const std::exception& error) {
    VnLogger::warning(u"Temperature and humidity entry failed: %1"_s.arg(QString::fromUtf8(error.what())));
    if (alive.expired() || !self || generation != _generation) co_return;
    _upgradeNeeded = false;
    settings = false;
  }
  QCoro::Task<> applying = _applyResolvedWebUrl(settings);
  co_await std::move(applying);
}

QCoro::Task<> TemperatureHumidityEntryWidget::_applyResolvedWebUrl(bool settings) {
  const std::weak_ptr<bool> alive = _alive;
  const QPointer<TemperatureHumidityEntryWidget> self(this);
  // Takes over the caller's number and does not raise it: _resolve calls this straight after its
  // own check with no wait between, so both belong to the same run.
  const quint64 generation = _generation;
  QString token;
  try {
    QCoro::Task<QString> reading = TemperatureHumidityServices::instance().accessToken();
    // If the read throws, token stays empty and the page is still loaded.
    token = co_await std::move(reading);
  } catch (const std::exception& error) {
    VnLogger::warning(u"Temperature and humidity page without a token: %1"_s.arg(QString::fromUtf8(error.what())));
  }
  if (alive.expired() || !self || generation != _generation) co_return;
  QList<std::pair<QString, QString>> parameters{{u"token"_s, token}};
  const QString sn = _options.device ? _options.device->sn : QString();
  if (!sn.isEmpty()) parameters.append({u"sn"_s, sn});
  const QString withParameters = WebViewUtils::addQueryParameters(pageUrl(settings), parameters);
  QCoro::Task<QString> common = WebViewUtils::getCommonUrlAsync(withParameters, this);
  const QString address = co_await std::move(common);
  if (alive.expired() || !self || generation != _generation) co_return;
  const AppLocalizations& texts = getLocalizations(this);
  _storeAddress(settings ? texts.hwTempHumiditySensorSettings() : texts.hwTempHumiditySensor(), address);
}

void TemperatureHumidityEntryWidget::_storeAddress(const QString& title, const QString& address) {
  // Compared before _title is overwritten. The bar is rebuilt only for a new title, for example
  // when the settings page follows the main one.
  const bool retitled = title != _title;
  _title = title;
  if (retitled) _rebuildNavigation();
  _dropWebView();
  // Has to be set before the build starts, because _buildWebviewOption compares its own address
  // with this one before creating a view.
  _pageAddress = address;
  VnLogger::info(u"Temperature and humidity page: %1"_s.arg(WebViewUtils::maskedUrl(address)));
  _showBody(BodyState::loading);
  QCoro::Task<> building = _buildWebviewOption(address, _generation);
  Q_UNUSED(building);
}

QCoro::Task<> TemperatureHumidityEntryWidget::_buildWebviewOption(QString address, quint64 generation) {
  const std::weak_ptr<bool> alive = _alive;
  const QPointer<TemperatureHumidityEntryWidget> self(this);
  try {
    const std::shared_ptr<WebViewInitializer> initializer = WebViewInitializer::instance();
    QCoro::Task<> ready = initializer->initialize();
    co_await std::move(ready);
    if (alive.expired() || !self) {
      // Leaves through the general handler below, which logs and returns without using any member
      // of the destroyed widget.
      throw std::runtime_error("TemperatureHumidityEntryWidget unmounted before WebView option ready");
    }
  } catch (const RireDedOdirException& error) {
    // A failure from an outdated run must not replace the body that a newer run has put up.
    if (alive.expired() || !self || generation != _generation) co_return;
    _failure = error.message();
    _showBody(BodyState::failed);
    co_return;
  } catch (const std::exception& error) {
    // Ends a build nobody waits for any more.
    VnLogger::info(QString::fromUtf8(error.what()));
    co_return;
  }
  // The widget was found alive just above with no wait since, so members may be read. An address
  // that was reset in the meantime compares unequal too and ends the build.
  if (generation != _generation || _pageAddress != address) co_return;
  WebviewOptionUtils::Named named;
  named.backgroundColor = baseBackground(this);
  // These callbacks are kept by the web view's option and can fire long after this coroutine has
  // ended, hence the guards on both self and alive.
  named.onControllerCreated = [self, alive](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (self && !alive.expired()) self->_controller = std::move(controller);
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([self, alive](const QJsonObject& message, const QUrl&) {
    if (self && !alive.expired()) self->_onChannelMessage(message);
  })};
  named.requestInterceptors = {&WebViewUtils::getLoginInterceptor};
  WebViewOption option = WebviewOptionUtils::buildWebViewOption(this, address, std::move(named));
  option.hasInputField = 0;
  option.ignoreCertificateErrors = false;
  _option = std::make_shared<WebViewOption>(std::move(option));
  const std::function<QWidget*(std::shared_ptr<WebViewOption>, QWidget*)>& create =
      TemperatureHumidityServices::instance().createWebView;
  // Both an unset createWebView and one that returns null end in the empty body.
  QWidget* view = create ? create(_option, _pageHolder) : nullptr;
  if (view == nullptr) {
    _showBody(BodyState::empty);
    co_return;
  }
  view->setObjectName(u"temperatureHumidityWebView"_s);
  _webView = view;
  // Gives the holder the same background as the page, so no other colour shows where the web view
  // has not painted yet.
  QPalette palette = _pageHolder->palette();
  palette.setColor(QPalette::Window, _option->base.backgroundColor);
  _pageHolder->setPalette(palette);
  _pageHolder->layout()->addWidget(view);
  view->show();
  _showBody(BodyState::page);
}

// Safe to call without a view, and every path that starts over uses it. Only a view that
// implements IWebviewPlatform is disposed explicitly; a plain widget from a replaced service is
// just hidden and deleted.
void TemperatureHumidityEntryWidget::_dropWebView() {
  _controller.reset();
  if (!_webView) return;
  QWidget* view = _webView.data();
  // Cleared before disposing, so a nested call finds no view and returns.
  _webView = nullptr;
  if (auto* platform = dynamic_cast<IWebviewPlatform*>(view)) platform->webview_dispose();
  view->hide();
  // Deferred because the drop can be caused by a message from this very view, through
  // _onChannelMessage and _onWebViewCloseRequested; the view has to outlive that handler.
  view->deleteLater();
}

// Hands the message on with two callbacks, one for a close request and one that passes it to the
// general handler together with the current controller. The message is captured by copy so the
// second callback does not depend on the caller's reference.
void TemperatureHumidityEntryWidget::_onChannelMessage(const QJsonObject& message) {
  const QPointer<TemperatureHumidityEntryWidget> self(this);
  WebChannelHandle::handleWebChannelEvent(
      message, u"temperature-humidity"_s,
      [self] {
        if (self) self->_onWebViewCloseRequested();
      },
      [self, message](const QString&) {
        if (self) webChannelEventHandler(message, self->_controller, self.data());
      });
}

void TemperatureHumidityEntryWidget::_onWebViewCloseRequested() {
  if (_options.withNavigationBar) {
    _closePage();
    return;
  }
  // A tab has nothing to close: it starts over and shows its page again.
  _dropWebView();
  _option.reset();
  _pageAddress.reset();
  _upgradeNeeded = false;
  _showBody(BodyState::loading);
  // Asks the services afresh, so a config that has gained a model since the last run now leads to
  // the settings page.
  QCoro::Task<> resolving = _resolve();
  Q_UNUSED(resolving);
}

void TemperatureHumidityEntryWidget::_closePage() {
  // onClose takes precedence over the navigator. It is copied first because calling it may destroy
  // this widget and the stored function with it.
  const std::function<void()> close = _options.onClose;
  if (close) {
    close();
    return;
  }
  if (PexaNavigator* navigator = PexaNavigator::of(this)) navigator->maybePop();
}

// The place where the stack changes page, which keeps _bodyState and the visible widget in step.
void TemperatureHumidityEntryWidget::_showBody(BodyState state) {
  _bodyState = state;
  // The cast holds because the constructor creates _message with centredText, which returns a
  // KitText.
  auto* text = static_cast<vn::kit::KitText*>(_message);
  switch (state) {
    case BodyState::loading:
      _stack->setCurrentWidget(_loading);
      break;
    case BodyState::upgradeNeeded:
      _stack->setCurrentWidget(_upgrade);
      break;
    case BodyState::failed:
    case BodyState::empty: {
      vn::kit::KitText::Options options = text->options();
      // _failure is read here, so it has to be set before the failed state is shown, as
      // _buildWebviewOption does.
      options.text = state == BodyState::failed ? _failure : u"No data available"_s;
      text->setOptions(options);
      _stack->setCurrentWidget(_message);
      break;
    }
    case BodyState::page:
      _stack->setCurrentWidget(_pageHolder);
      break;
  }
}
