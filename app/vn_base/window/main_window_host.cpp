/*
 * Runs the main window's side of the multi-window system. Start-up creates the hub, ties its
 * creation and exit signals to WindowIdentity and the registry, publishes it as the MultiWindow
 * instance and then initialises AppWindowManager. While it runs, mayStartWindow decides on each
 * creation request, and forgetEndedWindow clears up after each window that ends. The hub and the
 * window-ended handler are kept in function-local statics, which these functions share.
 */
#include "main_window_host.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

using namespace Qt::Literals::StringLiterals;

#include <memory>
#include <utility>

#include "app_main_window_manager.h"
#include "app_window_base_model.h"
#include "app_window_manager.h"
#include "multi_window_hub.h"
#include "vn_logger.h"
#include "window_identity.h"
#include "window_management.h"

namespace {
std::unique_ptr<vn::toolkit::MultiWindowHub>& hostedHub() {
  static std::unique_ptr<vn::toolkit::MultiWindowHub> hub;
  return hub;
}

// The key codes the main window's registry holds for window `windowId`.
QStringList registeredKeyCodes(qint64 windowId) {
  QStringList keyCodes;
  // Registry entries keep the window id as text, so the number is compared in its decimal form.
  const QString id = QString::number(windowId);
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    if (entry && entry->windowId == id) keyCodes << entry->keyCode;
  }
  return keyCodes;
}

WindowEndedHandler& windowEndedHandler() {
  static WindowEndedHandler handler;
  return handler;
}

// Collects the entries before removing them: the shared pointers in `held` keep them alive for the
// handler, which runs when the registry no longer lists them.
void forgetEndedWindow(qint64 windowId) {
  WindowIdentity::share().forget(windowId);
  const QString id = QString::number(windowId);
  QList<std::shared_ptr<AppWindowBaseModel>> held;
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    if (entry && entry->windowId == id) held << entry;
  }
  if (held.isEmpty()) return;
  AppMainWindowManager::share().removeMainWindowDataByWindowId(id);
  VnLogger::warning(u"[main_window_host] [windowExited] window "_s + id + u" ended holding "_s +
                    QString::number(held.size()) + u" registry entries; removed"_s);
  // Copied first: the handler may replace itself.
  const WindowEndedHandler handler = windowEndedHandler();
  if (handler) handler(windowId, held);
}

// Text that is not a JSON object gives an empty object, whose lookups then yield undefined values.
QJsonObject startObject(const QString& startJson) { return QJsonDocument::fromJson(startJson.toUtf8()).object(); }

// "remoteScreen?remoteId=A" gives "A"; a key code without '?' or without that item gives an empty
// string.
QString remoteIdOfKeyCode(const QString& keyCode) {
  const qsizetype query = keyCode.indexOf(u'?');
  if (query < 0) return {};
  return QUrlQuery(keyCode.mid(query + 1)).queryItemValue(QStringLiteral("remoteId"));
}
}  // namespace

// Non-session windows pass at once, and so does the main window (creator 0). Example: session
// window 3 holding "remoteScreen?remoteId=A" may start a split-screen window that names 3 as its
// main window and has remoteId=A in its key code; with remoteId=B, or naming window 4, the request
// is refused.
bool mayStartWindow(qint64 creatorId, const QStringList& creatorKeyCodes, const QString& startJson) {
  if (WindowIdentity::kindOfRootType(WindowIdentity::rootTypeOfStartData(startJson)) != WindowKind::session) {
    return true;
  }
  if (creatorId == 0) return true;
  if (WindowIdentity::share().kind(creatorId) != WindowKind::session) return false;
  const QJsonObject start = startObject(startJson);
  const QJsonObject extra = start.value(QStringLiteral("extraData")).toObject();
  // Compares with the JSON boolean, so the text "true" or the number 1 does not count.
  if (extra.value(QStringLiteral("isSplitScreen")) != QJsonValue(true)) return false;
  const QJsonValue mainWindow = extra.value(QStringLiteral("splitScreenMainWindowId"));
  // The id may arrive as text or as a number; another type gives an empty string, which equals no
  // window id.
  const QString mainText = mainWindow.isString() ? mainWindow.toString()
                           : mainWindow.isDouble() ? QString::number(mainWindow.toInteger())
                                                   : QString();
  if (mainText != QString::number(creatorId)) return false;
  const QString remoteId = remoteIdOfKeyCode(start.value(QStringLiteral("keyCode")).toString());
  // Without this, a key code lacking a remoteId would match a creator's key code that lacks one
  // too.
  if (remoteId.isEmpty()) return false;
  for (const QString& keyCode : creatorKeyCodes) {
    if (remoteIdOfKeyCode(keyCode) == remoteId) return true;
  }
  return false;
}

void followWindowIdentity(vn::toolkit::MultiWindowHub& hub) {
  // A window's kind is the root type its start data gave it when the hub started it; what the
  // window later says about itself does not change it.
  QObject::connect(&hub, &vn::toolkit::MultiWindowHub::windowCreated,
                   [](qint64 windowId, qint64 creatorId, const QString& startJson) {
                     WindowIdentity::share().assignFromStartData(windowId, startJson, creatorId);
                   });
  // A sub-window asking for any other session window would open a session of its choosing.
  hub.setCreationCheck([](qint64 creatorId, const QString& startJson) {
    // The creator's key codes are read at each request, so the decision follows the registry as it
    // stands then.
    return mayStartWindow(creatorId, registeredKeyCodes(creatorId), startJson);
  });
  QObject::connect(&hub, &vn::toolkit::MultiWindowHub::windowExited,
                   [](qint64 windowId, int) { forgetEndedWindow(windowId); });
}

void setWindowEndedHandler(WindowEndedHandler handler) { windowEndedHandler() = std::move(handler); }

bool startMainWindowHost(QWidget* mainWindow, const std::function<void()>& registerHandlers,
                         QString* error) {
  auto hub = std::make_unique<vn::toolkit::MultiWindowHub>();
  // Listening comes first: on failure the local hub is destroyed before anything refers to it.
  if (!hub->listen(error)) return false;
  hub->setMainWindow(mainWindow);
  // The creation check and identity tracking are in place before the hub is published as the
  // engine's instance.
  followWindowIdentity(*hub);
  vn::toolkit::WindowManagement::instance().ensureInitialized(mainWindow);
  vn::toolkit::MultiWindow::setInstance(hub.get());
  // Moving the unique_ptr leaves the hub at the same address, so the pointer given to setInstance
  // stays valid.
  hostedHub() = std::move(hub);
  AppWindowManager::share().init(registerHandlers);
  return true;
}

vn::toolkit::MultiWindowHub* mainWindowHub() { return hostedHub().get(); }

void stopMainWindowHost() {
  // The instance is cleared before the hub is destroyed, so it never points to a dead hub; an
  // instance set by someone else is left alone.
  if (vn::toolkit::MultiWindow::instance() == hostedHub().get()) {
    vn::toolkit::MultiWindow::setInstance(nullptr);
  }
  hostedHub().reset();
}
