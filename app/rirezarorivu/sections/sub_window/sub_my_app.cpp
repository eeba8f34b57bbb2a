#include "sub_my_app.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_helper_sub_window.h"
#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "locale_settings_controller.h"
#include "ordered_json.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "provider_scope.h"
#include "proxy_helper.h"
#include "sub_root_page.h"
#include "sub_window_helper.h"
#include "theme_utils.h"
#include "theme_web_provider.h"
#include "vn_logger.h"
#include "vn_window_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Rounded corners of the small windows: the palette's window colour, a thin border, radius 8.
class RoundCornerFrame final : public QWidget {
 public:
  RoundCornerFrame(QWidget* content, bool border) : _border(border) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(content);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, palette().color(QPalette::Window));
    if (_border) {
      painter.setPen(QPen(palette().color(QPalette::Mid), 1));
      painter.drawPath(path);
    }
  }

 private:
  bool _border;
};

QCborMap decodeStartData(const QString& text, bool* valid) {
  *valid = true;
  if (text.trimmed().isEmpty()) return {};
  // In the order given, so that answers echoing the start data reproduce it.
  const std::optional<QCborValue> document = vn::tool::parseOrderedJson(text.toUtf8());
  if (!document || !document->isMap()) {
    *valid = false;
    return {};
  }
  return document->toMap();
}

void detach(QCoro::Task<> task, const QString& failureLine) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (...) {
      VnLogger::error(line + windowErrorText(std::current_exception()));
    }
  }(std::move(task), failureLine);
}

}  // namespace

SubMyApp::SubMyApp(QStringList arguments, QWidget* parent)
    : QWidget(parent), _themeWeb(ProviderScope::maybeRead<ThemeWebProvider>()) {
  // The engine's scope owns the web pages' theme; a root made without one keeps its own.
  if (_themeWeb == nullptr) _themeWeb = new ThemeWebProvider(this);
  // Frameless on an ARGB visual: both must be in place before the native window exists.
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlag(Qt::FramelessWindowHint, true);
  _stack = new QStackedLayout(this);
  _stack->setContentsMargins(0, 0, 0, 0);
  auto* empty = new QWidget(this);
  empty->setAttribute(Qt::WA_TranslucentBackground);
  _stack->addWidget(empty);
  initState(arguments);
}

SubMyApp::~SubMyApp() { *_alive = false; }

QString SubMyApp::currentLocale() const { return LocaleSettingsController::instance().currentLocaleString(); }

void SubMyApp::takeSplitValues(const QCborMap& startData) {
  const QCborValue extra = startData.value(u"extraData"_s);
  if (!extra.isMap()) return;
  const QCborMap map = extra.toMap();
  if (map.contains(u"isSplitScreen"_s)) _isSplitScreen = map.value(u"isSplitScreen"_s).toBool();
  if (map.contains(u"pluginId"_s)) _pluginId = map.value(u"pluginId"_s).toInteger(-1);
  if (map.contains(u"channelId"_s)) _channelId = map.value(u"channelId"_s).toInteger(-1);
}

void SubMyApp::recordOwnEntry(bool subWindowIsMoreDefault) {
  const QCborValue more = _argument.value(u"subWindowIsMore"_s);
  AppWindowBaseModel own(more.isBool() ? more.toBool() : subWindowIsMoreDefault,
                         UBRootTypes::wireName(_rootType), _keyCode, _windowId);
  AppSubWindowManger::share().initData(own, _windowId);
  AppSubWindowManger::share().initSplitData(_channelId, _pluginId);
}

void SubMyApp::initState(const QStringList& arguments) {
  // The receiver must be in place before the first handler is registered.
  AppSubWindowCore::share();
  detach(ProxyHelper::initProxy(), u"[sub_my_app] [initState] proxy set-up failed: "_s);

  bool ok = false;
  const qint64 id = arguments.value(1).toLongLong(&ok);
  _windowId = QString::number(ok ? id : 1);
  bool valid = true;
  QCborMap startData = decodeStartData(arguments.value(2), &valid);
  if (!valid) {
    VnLogger::error(u"[sub_my_app] [initState] start data is not a JSON object"_s);
  }
  startData.insert(u"windowId"_s, _windowId);
  takeSplitValues(startData);
  if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
    _windowController = std::make_unique<vn::toolkit::WindowController>(*host, _windowId.toLongLong());
  }
  _argument = startData;
  _rootType = UBRootTypes::fromString(windowValueText(startData.value(u"rootType"_s)));
  _keyCode = windowValueText(startData.value(u"keyCode"_s));
  recordOwnEntry(false);

  if (startData.value(u"precreate"_s).toBool()) {
    AppSubWindowsListenerManager::share().addMethodListener(
        u"pre_create_update_and_start"_s,
        [this](QCborMap payload) { return preStart(std::move(payload)); });
    return;
  }
  start(startData);
}

QCoro::Task<QCborValue> SubMyApp::preStart(QCborMap payload) {
  VnLogger::info(u"[sub_my_app] [_PreStart] pre-created window starting with parameters"_s);
  bool valid = true;
  QCborMap startData = decodeStartData(windowValueText(payload.value(u"args"_s)), &valid);
  if (payload.value(u"args"_s).isUndefined() || payload.value(u"args"_s).isNull()) startData = {};
  takeSplitValues(startData);
  startData.insert(u"windowId"_s, _windowId);
  _argument = startData;
  _rootType = UBRootTypes::fromString(windowValueText(startData.value(u"rootType"_s)));
  AppSubWindowManger::share().removeKeyCode(_keyCode);
  _keyCode = windowValueText(startData.value(u"keyCode"_s));
  recordOwnEntry(true);
  start(startData);
  co_return QCborValue(QCborValue::Null);
}

void SubMyApp::start(const QCborMap& startData) {
  // An absent entry reads as the text "null", which is light.
  const QCborValue mode = startData.value(u"themeMode"_s);
  _themeMode = PexaThemeModes::fromString(mode.isUndefined() ? u"null"_s : windowValueText(mode));
  if (_theme == nullptr) {
    _theme = new PexaTheme(this, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), _themeMode, true);
  } else {
    _theme->setExplicitMode(_themeMode);
  }
  LocaleSettingsController& locale = LocaleSettingsController::instance();
  if (startData.contains(u"currentLocale"_s)) {
    locale.setCurrentLocale(
        LocaleSettingsController::parseLocale(windowValueText(startData.value(u"currentLocale"_s))));
  } else if (locale.isInternational()) {
    locale.setCurrentLocale(vn::l10n::Locale(u"en"));
  }
  _body = SubWindowHelper::getBodyWidget(_rootType, _argument, _windowController.get(),
                                         _isSplitScreen, _pluginId, _channelId);
  _routerDelegate = new PexaRouterDelegate({std::make_shared<PexaMaterialPage>(_body, u"/pluginConnectRouter"_s)},
                                           u"newWindows"_s, this);
  auto* delegatePage = new SubRootPage(_routerDelegate);
  recordOwnEntry(true);
  QWidget* content = delegatePage;
  if (SubWindowHelper::supportRoundCorner(_rootType)) {
    content = new RoundCornerFrame(delegatePage, _rootType != UBRootType::advertising);
  }
  _rootDelegate = new PexaRouterDelegate({std::make_shared<PexaMaterialPage>(content, u"/root"_s)},
                                         u"newWindowsRoot"_s, this);
  // Dialogs of the kit's window-wide components lie above both stacks, as the main window's do.
  PexaRootRouter::install(this, _rootDelegate);
  _root = new SubRootPage(_rootDelegate, this);
  _stack->addWidget(_root);
  detach(initData(), u"[sub_my_app] [_initData] failed: "_s);

  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  std::weak_ptr<bool> alive = _alive;
  table.addMethodListener(u"changeThemeMode"_s,
                          syncWindowMethod([this, alive](const QCborMap& payload) {
                            if (!alive.expired()) {
                              // Web pages first, then the window; nothing is stored.
                              const QString name = windowValueText(payload.value(u"themeMode"_s));
                              _themeWeb->setThemeModeName(name);
                              _themeMode = PexaThemeModes::fromString(name);
                              PexaTheme::of(this).setExplicitMode(_themeMode);
                            }
                            return QCborValue(QCborValue::Null);
                          }));
  table.addMethodListener(u"changeLocale"_s,
                          syncWindowMethod([this, alive](const QCborMap& payload) {
                            if (!alive.expired()) {
                              LocaleSettingsController::instance().setCurrentLocale(
                                  LocaleSettingsController::parseLocale(
                                      windowValueText(payload.value(u"currentLocale"_s))));
                            }
                            return QCborValue(QCborValue::Null);
                          }));
  if (_rootType == UBRootType::remote) {
    VNWindowInfo::share().localFastcode = windowValueText(startData.value(u"localFastcode"_s));
    VNWindowInfo::share().visitCode = windowValueText(startData.value(u"visitCode"_s));
  }

  // The four kinds without rounded corners size and show their windows from their own screens;
  // while those screens are not part of this build, the engine shows the window for them too. The
  // KVM box's video window is made hidden when the box is plugged in and shows itself only when
  // the user asks for the picture, so its engine leaves it hidden.
  QCborMap windowArgument = _argument;
  if (_rootType == UBRootType::controlView) windowArgument.insert(u"showWindowAtOnce"_s, false);
  std::function<void()> afterShow;
  if (_rootType == UBRootType::fileFlashTransfer) {
    afterShow = [] {
      QTimer::singleShot(500, [] {
        VnLogger::debug(u"[sub_my_app] [sendWindowLaunchIfNeeded] sending window launch success notification for file flash transfer window"_s);
        AppWindowManager::share().sendMessageToMain(
            u"windowLaunchSuccess"_s, cborMap(u"remoteId"_s, QString(), u"succeed"_s, u"true"_s));
      });
    };
  }
  AppHelperSubWindow::initSubWindowManager(*this, windowArgument, afterShow);
  // Its screen reaches the window by its native handle (title bar, full screen), which a window
  // never shown has not got yet: made now, still hidden.
  if (_rootType == UBRootType::controlView) winId();
}

QCoro::Task<> SubMyApp::initData() {
  std::weak_ptr<bool> alive = _alive;
  AppHelperSubWindow::initSubWindowFallback();
  const QString clientIdx = windowValueText(_argument.value(u"clientIdx"_s));
  if (_argument.contains(u"clientIdx"_s) && !clientIdx.isEmpty() &&
      _rootType != UBRootType::badgeCancelConfirm) {
    _clientIdx = clientIdx.toInt();
  }
  detach(SubWindowHelper::sendMessageToWindow(), u"[sub_my_app] [_initData] getMainInfo failed: "_s);
  try {
    co_await SubWindowHelper::setupWindowFrame(_rootType, _windowController.get());
  } catch (...) {
    VnLogger::error(u"[sub_my_app] [_initData] setupWindowFrame failed: "_s +
                    windowErrorText(std::current_exception()));
  }
  if (alive.expired()) co_return;
  build();
}

void SubMyApp::build() {
  ++_buildCount;
  _stack->setCurrentWidget(_root);
  Q_EMIT built();
}
