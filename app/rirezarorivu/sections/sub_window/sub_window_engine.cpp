#include "sub_window_engine.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

#include <exception>
#include <memory>

#include "account_auth_log_observer.h"
#include "app_window_manager.h"
#include "multi_window_client.h"
#include "router_kit_bridge.h"
#include "sub_my_app.h"
#include "shared_preferences_message_utils.h"
#include "sub_log_config_listener.h"
#include "sub_log_logger.h"
#include "sub_window_service_link.h"
#include "sub_window_test_seam.h"
#include "ub_root_type.h"
#include "vn_logger.h"
#include "window_main_messenger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString rootTypeOf(const QString& startJson) {
  const QJsonDocument document = QJsonDocument::fromJson(startJson.toUtf8());
  return document.isObject() ? document.object().value(u"rootType"_s).toString() : QString();
}

}  // namespace

int runSubWindowEngine(const QStringList& arguments, QList<ProviderEntry> providers) {
  AppWindowManager::share().markSubWindow();
  const QString windowIdText = arguments.value(1);
  QString startJson = arguments.value(2);
  vn::toolkit::SubWindowLaunch launch;
  if (startJson == u"-"_s) {
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly)) launch = vn::toolkit::parseSubWindowLaunch(input.readAll());
    startJson = launch.startJson;
  }
  bool ok = false;
  const qint64 id = windowIdText.toLongLong(&ok);

  // Without a hub (the inline form started by hand) the engine runs alone: its messages fail.
  std::unique_ptr<vn::toolkit::MultiWindowClient> client;
  if (launch.valid) {
    client = std::make_unique<vn::toolkit::MultiWindowClient>(ok ? id : 1, launch);
    vn::toolkit::MultiWindow::setInstance(client.get());
    QObject::connect(client.get(), &vn::toolkit::MultiWindowClient::hubLost, qApp,
                     [] { QCoreApplication::exit(0); });
    client->connectToHub();
  }

  // Lines go to the main window's log; an engine without a hub keeps the console.
  if (launch.valid &&
      UBRootTypes::fromString(rootTypeOf(startJson)) != UBRootType::badgeCancelConfirm) {
    VnLogger::setImpl(&SubLogLogger::instance());
    SubLogConfigListener::install(*VNRcConfig::share());
    SubLogLogger::instance().fetchIsDebug();  // not awaited
    registerAccountAuthObserver();
  }
  // App preferences of a sub-window are the main window's, asked by window message.
  WindowMainMessenger messenger;
  SharedPreferencesMessageUtils::setMessenger(&messenger);
  SubWindowTestSeam::registerIfEnabled();
  // Declared before the root, so every screen of it can read the scope until the root has gone.
  ProviderScope scope(std::move(providers));
  // Before the root builds its routers: their pages and dialogs are the kit's.
  RouterKitBridge::install();
  // Before the root: a notice window reads the service's records as it is built.
  SubWindowServiceLink::openFor(startJson);
  int code = 0;
  try {
    SubMyApp root({u"multi_window"_s, windowIdText, startJson});
    if (client) client->setWindow(&root);
    code = QApplication::exec();
    if (client) {
      client->setWindow(nullptr);
      client->shutdown();
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[sub_window_engine] [runSubWindowEngine] start failed"_s, error);
    code = 1;
  }
  SubWindowServiceLink::close();
  SharedPreferencesMessageUtils::setMessenger(nullptr);
  VnLogger::setImpl(nullptr);
  vn::toolkit::MultiWindow::setInstance(nullptr);
  return code;
}
