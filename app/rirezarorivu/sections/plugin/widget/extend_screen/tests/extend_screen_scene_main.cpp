// The extended-screen screens on a display of their own. VN_EXTEND_SCREEN_STATE is
// "<state>-<light|dark>", the state one of "qr" (the phone panel with its QR code), "noqr" (no QR
// file yet: the placeholder), "unsupported" (the panel of a PC that cannot serve), "starting" (a
// host's view under the start overlay), "serving" (the host panel's card of a running extended
// screen), "ending" (the phone panel's QR dimmed after a stop), "confirm" (the stop confirmation)
// and "phone" (the phone panel's card while a phone serves). The model runs for real; only the
// service link, the back end and the device name are stubs.
// Prints {"state", "panel", "qr", "busy", "card", "overlay", "dialog", ...} once settled.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "extend_screen_app_controlled_widget.h"
#include "extend_screen_app_widget.h"
#include "extend_screen_controlled.h"
#include "extend_screen_model.h"
#include "global.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_normal_page.h"
#include "pexa_root_router.h"
#include "pexa_router_view.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "qrcode_utils.h"
#include "router_kit_bridge.h"
#include "rpc_client_msg_id_type.h"
#include "theme_config.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisible()) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

constexpr int kStart = static_cast<int>(RpcClientMsgIDType::wmPluginStart);
constexpr int kStop = static_cast<int>(RpcClientMsgIDType::wmPluginStop);

// A host's tile as the host views show it, with the start overlay laid over it.
QWidget* hostTile(QWidget* parent) {
  auto* tile = new QWidget(parent);
  tile->setObjectName(u"hostTile"_s);
  tile->setFixedSize(420, 260);
  tile->setAttribute(Qt::WA_StyledBackground);
  tile->setStyleSheet(u"#hostTile { background: #2B6DE8; border-radius: 8px; }"_s);
  auto* name = new QLabel(u"studio"_s, tile);
  name->setStyleSheet(u"color: white; font-size: 18px; background: transparent;"_s);
  name->move(20, 16);
  auto* overlay = new ExtendScreenLoading(420, 260, getLocalizations(parent).extendedScreenStarting(), tile);
  overlay->move(0, 0);
  return tile;
}

// The host panel's card of a running extended screen: state, display settings and End.
QWidget* servingCard(QWidget* parent) {
  auto* card = new QWidget(parent);
  card->setObjectName(u"servingCard"_s);
  card->setFixedWidth(360);
  auto* column = new QVBoxLayout(card);
  column->setSpacing(12);
  for (ExtendScreenControlledType type :
       {ExtendScreenControlledType::text, ExtendScreenControlledType::richText, ExtendScreenControlledType::button}) {
    ExtendScreenControlled::Options options;
    options.type = type;
    options.onStop = [] { ExtendScreenModel::share().extendScreenStop(); };
    column->addWidget(new ExtendScreenControlled(std::move(options), card));
  }
  return card;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString scenario = qEnvironmentVariable("VN_EXTEND_SCREEN_STATE", u"qr-light"_s);
  const QString state = scenario.section(u'-', 0, 0);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;
  PexaThemeConfig::setCurrentThemeMode(dark ? PexaThemeMode::dark : PexaThemeMode::light);

  QTemporaryDir folder;
  ExtendScreenModel& model = ExtendScreenModel::share();
  ExtendScreenModelServices& services = model.services();
  services.linkConnected = [] { return true; };
  services.isSupportExtendscreen = [] { return 1; };
  services.registerOtpParams = [](const QString&, qint32, qint64, qint64) {};
  services.rpcClientIndex = [] { return qint64(0); };
  services.hangUpDisconnectAction = [](qint64) {};
  services.openResolutionWnd = [] {};
  services.qrImageFolder = [&folder]() -> QCoro::Task<QString> { co_return folder.path(); };
  services.deviceName = []() -> QCoro::Task<QString> { co_return u"STUDIO-PC"_s; };
  services.userId = [] { return u"u-100"_s; };
  services.clientId = [] { return u"client-42"_s; };
  if (state == u"noqr"_s) {
    services.writeQrImage = [](QString, QString) -> QCoro::Task<QString> { co_return QString(); };
  }

  QWidget window;
  window.setWindowTitle(u"vn-extend-screen-scene"_s);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  window.resize(900, 640);
  RouterKitBridge::install();
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* delegate = new PexaRouterDelegate(
      {std::make_shared<PexaNormalPage>(
          [state](QWidget* parent) -> QWidget* {
            auto* page = new QWidget(parent);
            page->setObjectName(u"scenePage"_s);
            auto* column = new QVBoxLayout(page);
            if (state == u"unsupported"_s) {
              column->addWidget(new ExtendScreenAppWidget(getLocalizations(parent).extendedScreenLocalWarnning(), page));
            } else if (state == u"starting"_s) {
              column->addWidget(hostTile(page), 0, Qt::AlignCenter);
            } else if (state == u"serving"_s || state == u"confirm"_s) {
              column->addWidget(servingCard(page), 0, Qt::AlignCenter);
            } else {
              column->addWidget(new ExtendScreenAppControlledWidget(page));
            }
            return page;
          },
          u"/extend"_s)},
      u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  Global::setHomeRouterDelegate(delegate);
  PexaRootRouter::install(&window, delegate);
  window.show();

  QTimer::singleShot(700, &window, [&] {
    const QVariantList phone{0, 3, 13};
    if (state == u"phone"_s) model.extendScreenChanged(kStart, phone);
    if (state == u"ending"_s) {
      model.extendScreenChanged(kStart, phone);
      model.extendScreenChanged(kStop, phone);
    }
    if (state == u"confirm"_s) {
      if (auto* end = window.findChild<ExtendScreenControlled*>(u"extendScreenEnd"_s)) end->tapEnd();
    }
  });
  QTimer::singleShot(1800, &window, [&] {
    QJsonObject report{{u"state"_s, state}};
    auto* panel = window.findChild<ExtendScreenAppControlledWidget*>();
    report.insert(u"panel"_s, areaOf(panel, &window));
    report.insert(u"title"_s, areaOf(window.findChild<QLabel*>(u"extendScreenAppTitle"_s), &window));
    report.insert(u"qr"_s, areaOf(window.findChild<QWidget*>(u"extendScreenQrViewer"_s), &window));
    report.insert(u"qrImage"_s, areaOf(window.findChild<QWidget*>(u"extendScreenQrImage"_s), &window));
    report.insert(u"qrPlaceholder"_s, areaOf(window.findChild<QWidget*>(u"extendScreenQrPlaceholder"_s), &window));
    report.insert(u"steps"_s, areaOf(window.findChild<QWidget*>(u"extendScreenSteps"_s), &window));
    report.insert(u"busy"_s, areaOf(window.findChild<QWidget*>(u"extendScreenQrBusy"_s), &window));
    if (panel != nullptr) report.insert(u"busyText"_s, panel->busyText());
    report.insert(u"card"_s, areaOf(window.findChild<QWidget*>(u"extendScreenAppCard"_s), &window));
    report.insert(u"serving"_s, areaOf(window.findChild<QWidget*>(u"servingCard"_s), &window));
    report.insert(u"unsupported"_s, areaOf(window.findChild<QWidget*>(u"extendScreenAppWidget"_s), &window));
    report.insert(u"warning"_s, areaOf(window.findChild<QWidget*>(u"extendScreenAppWarning"_s), &window));
    report.insert(u"tile"_s, areaOf(window.findChild<QWidget*>(u"hostTile"_s), &window));
    auto* overlay = window.findChild<ExtendScreenLoading*>();
    report.insert(u"overlay"_s, areaOf(overlay, &window));
    if (overlay != nullptr) report.insert(u"overlayText"_s, overlay->text());
    report.insert(u"end"_s, areaOf(window.findChild<QWidget*>(u"extendScreenEnd"_s), &window));
    if (auto* alert = window.findChild<PexaAlertDialog*>(); alert != nullptr && alert->isVisible()) {
      report.insert(u"dialog"_s, areaOf(alert, &window));
    }
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
      if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
    }
    report.insert(u"texts"_s, texts.join(u'\n'));
    std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
