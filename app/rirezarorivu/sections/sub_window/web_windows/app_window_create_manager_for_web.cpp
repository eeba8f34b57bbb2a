#include "app_window_create_manager_for_web.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QGuiApplication>

#include "app_localizations.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "l10n.h"
#include "locale_settings_controller.h"
#include "multi_window.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kWidth = 760;
constexpr double kHeight = 680;

}  // namespace

QString AppWindowCreateManagerForWeb::modeText(LoginMode mode) {
  switch (mode) {
    case LoginMode::login: return u"LoginMode.login"_s;
    case LoginMode::attach: return u"LoginMode.attach"_s;
    case LoginMode::register_: return u"LoginMode.register"_s;
  }
  return u"LoginMode.login"_s;
}

QCoro::Task<> AppWindowCreateManagerForWeb::createWebWindow(QString keyCode, QString rootType, QString title,
                                                            QCborMap params) {
  AppWindowManager& manager = AppWindowManager::share();
  const WindowDataList registry = co_await manager.getMainWindowsData();
  std::optional<QString> registeredId;
  for (const auto& [code, entry] : registry) {
    if (code == keyCode) registeredId = entry.windowId;
  }
  if (registeredId) {
    const qint64 id = parseWindowId(*registeredId);
    QList<qint64> open;
    if (auto* windows = vn::toolkit::MultiWindow::instance()) open = co_await windows->getAllSubWindowIds();
    if (id > 0 && open.contains(id)) {
      AppWindowCreateManager& create = AppWindowCreateManager::share();
      co_await create.subWindowShow(QString::number(id));
      co_await create.subWindowOutDock(QString::number(id));
      co_return;
    }
    // The window went away without its entry: forget it before opening anew.
    const QCborMap stale{{u"keyCode"_s, keyCode}};
    co_await manager.sendMessageToMain(u"removeMainWindowDataByKeyCode"_s, stale);
  }

  QCborMap data = AppWindowBaseModel(true, rootType, keyCode, u"-1"_s).toJsonFullMap();
  for (auto it = params.cbegin(); it != params.cend(); ++it) data.insert(it.key(), it.value());
  data.insert(u"windowBackgroundColor"_s, u"#FFFFFF"_s);
  data.insert(u"windowInitDragFocus"_s, true);
  data.insert(u"windowShowSmallTaskWindow"_s, true);
  data.insert(u"windowNewFullTitleBar"_s, true);
  data.insert(u"devicePixelRatio"_s, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
  const QString locale = LocaleSettingsController::instance().currentLocaleString();
  data.insert(u"currentLocale"_s, locale.isEmpty() ? u"zh"_s : locale);

  co_await manager.sendMessageToMain(u"addOrUpdateMainWindowData"_s, data);

  SubWindowCreateOptions options;
  options.minSize = QSizeF(kWidth, kHeight);
  options.title = title;
  options.isShowAtOnce = false;
  options.isShowInCenter = true;
  options.repeatWindowImpByInner = false;
  const QString startData = QString::fromUtf8(QJsonDocument(data.toJsonObject()).toJson(QJsonDocument::Compact));
  co_await AppWindowCreateManager::share().createOrShowSubWindow(
      QRectF(0, 0, kWidth, kHeight), keyCode, startData, rootType,
      [](const QString& id) {
        [](QString windowId) -> QCoro::Task<> {
          try {
            co_await AppWindowCreateManager::share().subWindowShow(windowId, std::nullopt, std::nullopt,
                                                                   vn::toolkit::MonitorPlacement::mouse);
          } catch (const std::exception& error) {
            VnLogger::error(u"[app_window_create_manager_for_web] [createWebWindow] show failed"_s, error);
          }
        }(id);
      },
      options);
}

QCoro::Task<> AppWindowCreateManagerForWeb::createWebAccountRcRulesWindow() {
  co_await createWebWindow(kAccountRcRulesKeyCode, u"accountRcRules"_s, l10n().accountCtrledRules());
}

QCoro::Task<> AppWindowCreateManagerForWeb::createWebAddAccountWindow(LoginMode mode) {
  const AppLocalizations& texts = l10n();
  const QString title = mode == LoginMode::login ? texts.login() : texts.addAccount();
  const QCborMap params{{u"mode"_s, modeText(mode)}};
  co_await createWebWindow(kWebLoginKeyCode, u"webLogin"_s, title, params);
}

QCoro::Task<> AppWindowCreateManagerForWeb::closeWebWindow(QString keyCode) {
  const QString windowId = co_await AppWindowManager::share().getWindowId(keyCode);
  [](QString id) -> QCoro::Task<> {
    try {
      co_await AppWindowCreateManager::share().closeWindow(id);
    } catch (const std::exception& error) {
      VnLogger::error(u"[app_window_create_manager_for_web] [closeWebWindow] failed"_s, error);
    }
  }(windowId);
}

QCoro::Task<> AppWindowCreateManagerForWeb::closeLoginAddAccountWindow() { co_await closeWebWindow(kWebLoginKeyCode); }

QCoro::Task<> AppWindowCreateManagerForWeb::closeWebAccountRcRulesWindow() {
  co_await closeWebWindow(kAccountRcRulesKeyCode);
}
