/*
 * Stands between the session's view model and the rest of the program: windows, toasts, dialogs,
 * stored settings, messages to other windows and the plugin manager. Callers go through
 * instance(), which hands out an installed object or the built-in default. Most methods pass their
 * arguments to one owner and turn its answer into Qt types. Window operations run through one
 * helper that swallows a vanished window, and methods that wait on the view model hold a shared
 * pointer to it until they finish.
 */
#include "remote_desktop_vm_services.h"

#include "max_fps.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <memory>

#include "app_localizations.h"
#include "app_window_manager.h"
#include "l10n.h"
#include "toast/base_toast.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_router.h"
#include "desktop_upload_log.h"
#include "rd_upload_log_session.h"
#include "rd_menu_switch_dispatch.h"
#include "rd_vm_property_peer.h"
#include "remote_desktop_pre_set_config.h"
#include "remote_desktop_vm.h"
#include "pexa_device_info.h"
#include "toast/pexa_toast.h"
#include "plugin_manager_helper.h"
#include "plugin_store_manager.h"
#include "sub_window_store.h"
#include "app_sub_window_manger.h"
#include "app_window_create_manager.h"
#include "session_host.h"
#include "guide_helper.h"
#include "ub_badge_create_manager.h"
#include "sub_window_utils.h"
#include "sub_store_provider.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "track_log.h"
#include "ubw_device_const.h"
#include "upload_log_event_manager.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_mgr.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"
#include "time_source.h"
#include "toast/toast_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the replacement set by install(). It is a function-local static, so it exists from the
// first use whatever the order in which other statics start, and the returned reference lets
// install() assign to it.
std::shared_ptr<RemoteDesktopVMServices>& installed() {
  static std::shared_ptr<RemoteDesktopVMServices> services;
  return services;
}

// The folder-share tip's row, whose link the user has to reach: the tip stays while the pointer is
// on its card and goes its time after the pointer left (or after it showed, if the pointer never
// came), so it cannot vanish under the pointer on its way to the link.
class FolderShareTipsRow final : public QWidget {
 public:
  // The card is both the parent and the watched widget, and eventFilter compares against parent(),
  // so the two have to stay the same. The countdown starts at once for the case that the pointer
  // never comes.
  FolderShareTipsRow(qint64 showMs, QWidget* card) : QWidget(card), _showMs(showMs) {
    card->installEventFilter(this);
    arm();
  }

 protected:
  // Watching the card covers the label and the link inside it, since Qt sends a widget no Leave
  // when the pointer moves onto one of its children. Returning false lets the card handle its
  // events as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Enter) _timer.reset();
    if (watched == parent() && event->type() == QEvent::Leave) arm();
    return false;
  }

 private:
  // Assigning a new timer drops the running one, so each call starts the full time again. If the
  // pointer leaves after 4 seconds, the tip still stays for another whole _showMs.
  void arm() {
    // Becomes null when the row is deleted, which may happen between the timer's call and the
    // queued one.
    const QPointer<QWidget> self(this);
    _timer = vn::toolkit::singleShot(_showMs, [self] {
      // Dismissing deletes this row and the timer that calls: done once the call returned, and
      // only while the toast shown is still this tip.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [self] {
            // Compares the shown content with this row, so that a toast which took its place in
            // the meantime is left alone.
            const ToastWidget* shown = BaseToast::toastWidget();
            if (self && shown != nullptr && shown->content() == self.data()) BaseToast::dismiss();
          },
          Qt::QueuedConnection);
    });
  }

  qint64 _showMs;
  // Owning the timer ties it to the row: resetting it on Enter stops the countdown, and deleting
  // the row ends it too.
  std::unique_ptr<vn::toolkit::Timer> _timer;
};

}  // namespace

// The default object is created on the first call, also when another one is installed. The
// reference should not be kept across install(), as that may release the object behind it.
RemoteDesktopVMServices& RemoteDesktopVMServices::instance() {
  static RemoteDesktopVMServices defaults;
  return installed() ? *installed() : defaults;
}

// Passing null removes the replacement, after which instance() answers with the default again.
void RemoteDesktopVMServices::install(std::shared_ptr<RemoteDesktopVMServices> services) {
  installed() = std::move(services);
}

QCoro::Task<std::optional<QVariantMap>> RemoteDesktopVMServices::fullScreenMetrics(
    vn::toolkit::MonitorPlacement choice, QWidget* window) {
  // An empty map means that no metrics could be read; it becomes nullopt so that the caller can
  // tell this from real numbers.
  QVariantMap metrics = UbwDeviceConst::screenMetrics(choice, window);
  if (metrics.isEmpty()) co_return std::nullopt;
  co_return metrics;
}

// Without a window there is no ratio to report, so the answer is empty and not a made-up 1.0. The
// full-screen and maximized questions can answer a null window with false instead.
QCoro::Task<std::optional<double>> RemoteDesktopVMServices::windowDevicePixelRatio(QWidget* window) {
  if (window == nullptr) co_return std::nullopt;
  co_return window->devicePixelRatioF();
}

QCoro::Task<bool> RemoteDesktopVMServices::isWindowFullScreen(QWidget* window) {
  co_return window != nullptr && window->isFullScreen();
}

std::optional<QString> RemoteDesktopVMServices::subWindowId() { return AppSubWindowManger::share().windowId(); }

QCoro::Task<> RemoteDesktopVMServices::setWindowTitle(qint64 windowId, QString title) {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  // No window host or an id that is not positive ends the call quietly, the same rule
  // servicesWindowCall keeps for the other window operations.
  if (host == nullptr || windowId <= 0) co_return;
  try {
    // The wait has to stay inside the try block, because a failure of the awaited call is thrown
    // at this point.
    co_await vn::toolkit::WindowController(*host, windowId).setTitle(title);
  } catch (const vn::toolkit::MultiWindowError&) {
    // A window that went meanwhile keeps no title.
  }
}

void RemoteDesktopVMServices::sendDataAnalysisEvent(const QString& clientPage, const QString& action,
                                                    const QString& value) {
  TrackLog::Event event;
  event.clientPage = clientPage;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

void RemoteDesktopVMServices::showToast(QWidget* context, const QString& text) {
  if (context != nullptr) PexaToast::showToast(context, text);
}

// Shows a toast at the bottom with a text and a link to the settings. Its time is kept by
// FolderShareTipsRow and not by the toast, and a null context shows nothing.
void RemoteDesktopVMServices::showFolderShareTips(QWidget* context, std::function<void()> onGoToSettings) {
  if (context == nullptr) return;
  constexpr qint64 kShowMs = 5000;
  PexaCustomToastOptions options;
  options.milliseconds = kShowMs;
  // The row times the tip out itself, holding it while pointed at.
  options.isManualDissmiss = true;
  options.width = 288;
  // The toast's card is dark in both looks: the link takes the look's lighter blue, which reads on
  // it where the primary blue does not.
  const QString linkColor = vn::kit::theme(context).primaryHover.name();
  PexaToast::showCustomToast(
      context,
      [onGoToSettings, linkColor](QWidget* parent) -> QWidget* {
        // The toast's parent is the card that the row watches, and the row has to be the returned
        // content itself: its timer looks for exactly this widget before it dismisses the toast.
        auto* content = new FolderShareTipsRow(kShowMs, parent);
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        auto* tips = new QLabel(l10n().folderShareTips(), content);
        tips->setWordWrap(true);
        row->addWidget(tips, 1);
        // The translated text goes into rich text, so it is escaped first; a < or & in a
        // translation would otherwise be read as markup.
        auto* link = new QLabel(u"<a href=\"settings\" style=\"color:%1;text-decoration:none\">"_s.arg(linkColor) +
                                    l10n().goToSettings().toHtmlEscaped() + u"</a>"_s,
                                content);
        link->setObjectName(u"folderShareGoToSettings"_s);
        link->setAccessibleName(l10n().goToSettings());
        link->setCursor(Qt::PointingHandCursor);
        // The link is also the context of the connection, so the connection ends with it. The
        // caller's function runs first and the toast goes last, since dismissing removes the very
        // link that is calling.
        QObject::connect(link, &QLabel::linkActivated, link, [onGoToSettings](const QString&) {
          if (onGoToSettings) onGoToSettings();
          BaseToast::dismiss();
        });
        row->addWidget(link);
        return content;
      },
      ToastPosition::bottom, options);
}

// Asks whether to restart control while the audio is busy elsewhere, and gives true only for that
// choice. Without a context nothing can be asked and the answer is false.
QCoro::Task<bool> RemoteDesktopVMServices::showAudioBusyDialog(QWidget* context) {
  if (context == nullptr) co_return false;
  vn::kit::KitRouter::DialogOptions options;
  // A click beside the dialog does not close it, so the user has to pick one of the two buttons.
  options.barrierDismissible = false;
  options.name = l10n().twoWayAudioOtherBusy();
  QCoro::Task<QVariant> asking = vn::kit::showKitDialog(
      [](QWidget* where) -> QWidget* {
        PexaAlertDialog::Options dialog;
        dialog.context = where;
        dialog.title = l10n().twoWayAudioRequest();
        dialog.content = l10n().twoWayAudioOtherBusy();
        dialog.cancelText = l10n().allRight();
        dialog.sureText = l10n().restartControl();
        // The callbacks live as long as the dialog holds them; the guarded pointer turns null if
        // the route's widget is deleted before one of them runs.
        QPointer<QWidget> route(where);
        dialog.cancelCallback = [route] { vn::kit::popKitRoute(route, u"ok"_s); };
        dialog.sureCallback = [route] { vn::kit::popKitRoute(route, u"retry"_s); };
        return new PexaAlertDialog(std::move(dialog));
      },
      context, options);
  const QVariant answer = co_await std::move(asking);
  // Only the text given by the sure button counts. The cancel button gives another text, and a
  // route closed without a value gives an empty string, so both end as false.
  co_return answer.toString() == u"retry"_s;
}

QCoro::Task<QString> RemoteDesktopVMServices::getVisitCode(QString fastCode) {
  return PluginStoreManager::getVisitCode(std::move(fastCode));
}

QCoro::Task<QString> RemoteDesktopVMServices::accountName() { return SubWindowStore::share().getAccountName(); }

QCoro::Task<bool> RemoteDesktopVMServices::isPersonAccount() { return SubWindowStore::share().isPersonAccount(); }

QCoro::Task<QString> RemoteDesktopVMServices::currentUserProperty(QString accountName) {
  return PluginStoreManager::currentRemoteUserProperty(std::move(accountName));
}

QCoro::Task<bool> RemoteDesktopVMServices::updateUserProperty(QString json, QString accountName) {
  return PluginStoreManager::updateRemoteUserProperty(std::move(json), std::move(accountName));
}

// Here the id comes first and the JSON second, while the store takes them the other way round.
// Both are strings, so the compiler would not notice a mix-up.
QCoro::Task<bool> RemoteDesktopVMServices::updateDesktopProperty(QString remoteId, QString json) {
  return PluginStoreManager::updateRemoteDesktopProperty(std::move(json), std::move(remoteId));
}

QCoro::Task<QString> RemoteDesktopVMServices::currentDesktopProperty(QString remoteId) {
  return PluginStoreManager::currentRemoteDesktopProperty(std::move(remoteId));
}

QCoro::Task<bool> RemoteDesktopVMServices::isRemoteSettingRecovery() { return PluginStoreManager::isRemoteSettingRecovery(); }

QCoro::Task<bool> RemoteDesktopVMServices::isRemoteControlSettingFullScreen() {
  return PluginStoreManager::isRemoteControlSettingFullScreen();
}

QCoro::Task<bool> RemoteDesktopVMServices::getRemoteControlSettingCloseConfirm() {
  return PluginStoreManager::getRemoteControlSettingCloseConfirm();
}

QCoro::Task<> RemoteDesktopVMServices::setRemoteControlSettingCloseConfirm(bool isCloseConfirm) {
  return PluginStoreManager::setRemoteControlSettingCloseConfirm(isCloseConfirm);
}

QCoro::Task<bool> RemoteDesktopVMServices::getCloudRecordRememberSwitch(QString remoteId) {
  return PluginStoreManager::getCloudRecordRememberSwitch(std::move(remoteId));
}

QCoro::Task<QString> RemoteDesktopVMServices::deviceVersion() { return PexaDeviceInfo::share().getDeviceVersion(); }

QCoro::Task<QVariant> RemoteDesktopVMServices::sendMessageToMain(QString method) {
  // The answer arrives as CBOR and leaves as a QVariant, so callers need not know the format used
  // between the windows.
  const QCborValue answer = co_await AppWindowManager::share().sendMessageToMain(std::move(method));
  co_return answer.toVariant();
}

QCoro::Task<bool> RemoteDesktopVMServices::isFirstRemoteGuideDue() {
  return PluginStoreManager::cheekFirstRemoteDesktopGuide();
}

QCoro::Task<> RemoteDesktopVMServices::handleNoSleepIfNeeded() { return PluginManagerHelper::handleNoSleepIfNeeded(); }

// Tells whether a reporter already exists under this key, without creating one.
bool RemoteDesktopVMServices::hasUploadLogReporter(const QString& key) {
  return UploadLogEventManager::instance().getDesktopInstance(key) != nullptr;
}

// Wraps the view model as a log session, creates a reporter for the key and starts its check with
// the plugin's id. If no reporter comes back, nothing is started and nothing is told to the
// caller.
void RemoteDesktopVMServices::startUploadLogReporter(const QString& key, const QString& feature,
                                                     RemoteDesktopVM& viewModel) {
  const std::shared_ptr<IUploadLogDesktopSession> session = RdUploadLogSession::attach(viewModel);
  const std::shared_ptr<DesktopUploadLog> reporter = UploadLogEventManager::instance().createDesktopInstance(key, session);
  if (reporter) reporter->startCheck(feature, viewModel.pluginId());
}

// Hands the call straight back to the view model. The privacy and resolution code asks for its
// rebuild through here and not directly, so a change at this point reaches those callers too.
void RemoteDesktopVMServices::buildRdMenuList(RemoteDesktopVM& viewModel) { viewModel.buildRdMenuList(); }

// Any standard exception from the query is logged and turned into an empty answer, so the caller
// does not have to catch anything for a missing frame rate.
QCoro::Task<std::optional<int>> RemoteDesktopVMServices::getMaxFps() {
  try {
    const std::optional<int> fps = co_await MaxFps::getMaxFps();
    co_return fps;
  } catch (const std::exception& error) {
    // No answer: the session keeps 60.
    VnLogger::warning(u"[RemoteDesktopVMServices] [getMaxFps] "_s + QString::fromUtf8(error.what()));
    co_return std::nullopt;
  }
}

QCoro::Task<> RemoteDesktopVMServices::setFullScreen(RemoteDesktopVM& viewModel, bool on) {
  // Keeps the view model alive while this coroutine is suspended; the reference alone would not.
  // The view model has to be owned by a shared pointer already, or shared_from_this() throws. The
  // methods below that wait on propertyData do the same.
  std::shared_ptr<RemoteDesktopVM> self = viewModel.shared_from_this();
  QCoro::Task<> setting = self->setFullScreen(on);
  co_await std::move(setting);
}

void RemoteDesktopVMServices::applySwitch(RemoteDesktopVM& viewModel, const QString& name, const QVariant& value) {
  applySessionSwitch(viewModel, name, value);
}

// Fills propertyData through a peer made for this view model. The template is read only for a
// session that is neither seamless nor HarmonyOS; in the other cases tpl stays empty, and
// noTemplate tells the two apart.
QCoro::Task<> RemoteDesktopVMServices::initPropertyData(RemoteDesktopVM& viewModel) {
  std::shared_ptr<RemoteDesktopVM> self = viewModel.shared_from_this();
  std::shared_ptr<RdPropertyPeer> peer = std::make_shared<RdVmPropertyPeer>(self);
  // A session opened without a template starts from the built-in one and saves nothing.
  const bool noTemplate = self->isSeamless();
  std::optional<RemoteTemplateModuleConfig> tpl;
  if (!noTemplate && !self->isHarmonyOS()) tpl = RemoteDesktopPreSetConfig::remoteTplConfig();
  QCoro::Task<> starting =
      self->propertyData.initPropertyData(peer, tpl, self->isAndroid(), self->isKvm(), noTemplate);
  co_await std::move(starting);
}

// Each step may be missing: the host record, its express info or the menu control in it. Any gap
// gives nullopt, so the last line can read through all three without a further test.
std::optional<MenuControlInfo> RemoteDesktopVMServices::parseMenuControl(RemoteDesktopVM& viewModel) {
  const std::shared_ptr<VNHost> record = viewModel.host();
  if (!record || !record->expressInfo || !record->expressInfo->menuControl) return std::nullopt;
  return MenuControlInfo::fromJson(QCborValue(*record->expressInfo->menuControl).toVariant());
}

// Reads the display settings and reports whether the list has entries afterwards. The result is
// thus about the list as it stands and not about whether this reading added something.
QCoro::Task<bool> RemoteDesktopVMServices::initDisplaySettingList(RemoteDesktopVM& viewModel) {
  std::shared_ptr<RemoteDesktopVM> self = viewModel.shared_from_this();
  std::shared_ptr<RdPropertyPeer> peer = self->propertyData.desktopConnector;
  // Before initPropertyData has set a connector on propertyData, a peer made for this call takes
  // its place. It is used for the reading and is not stored here.
  if (!peer) peer = std::make_shared<RdVmPropertyPeer>(self);
  QCoro::Task<> reading = self->propertyData.initDisplaySettingList(peer);
  co_await std::move(reading);
  const bool filled = !self->propertyData.displaySettingList.isEmpty();
  co_return filled;
}

QCoro::Task<int> RemoteDesktopVMServices::initScreenCount(RemoteDesktopVM& viewModel) {
  std::shared_ptr<RemoteDesktopVM> self = viewModel.shared_from_this();
  std::shared_ptr<RdPropertyPeer> peer = self->propertyData.desktopConnector;
  if (!peer) peer = std::make_shared<RdVmPropertyPeer>(self);
  // Without a connector the answer is 0 and the stored screenCount stays as it was. A 0 is
  // therefore not written into propertyData by this path.
  if (!peer->hasConnector()) co_return 0;
  self->propertyData.initScreenCount(*peer);
  const int count = self->propertyData.screenCount;
  co_return count;
}

QCoro::Task<> RemoteDesktopVMServices::savePropertyData(RemoteDesktopVM& viewModel, bool withUserData) {
  std::shared_ptr<RemoteDesktopVM> self = viewModel.shared_from_this();
  QCoro::Task<> saving = self->propertyData.savePropertyData(withUserData);
  co_await std::move(saving);
}

QCoro::Task<QVariant> RemoteDesktopVMServices::menuAction(RemoteDesktopVM& viewModel, QString name,
                                                          QVariantList arguments) {
  std::shared_ptr<RemoteDesktopVM> self = viewModel.shared_from_this();
  // Full screen is handled here and answers with an empty QVariant, as there is no result to give.
  // Every other name goes to _menuOperation with its arguments, and its answer is passed on.
  if (name == u"handleSetFullScreen"_s) {
    QCoro::Task<> toggling = self->handleSetFullScreen();
    co_await std::move(toggling);
    co_return QVariant();
  }
  // Every other action belongs to a switch, split-screen or recording owner of the menus.
  QCoro::Task<QVariant> running = self->_menuOperation(std::move(name), std::move(arguments));
  const QVariant answer = co_await std::move(running);
  co_return answer;
}

QCoro::Task<bool> RemoteDesktopVMServices::isWindowMaximized(QWidget* window) {
  co_return window != nullptr && window->isMaximized();
}

namespace {

// A window operation on this engine's window that went meanwhile is no failure of the caller.
QCoro::Task<QCborValue> servicesWindowCall(qint64 windowId, QString operation, QCborMap arguments) {
  // Runs one named operation on a window for the methods below. The parameters are taken by value,
  // since the coroutine may still need them after the caller's own copies are gone. A missing
  // host, an id that is not positive and a failed operation all give an undefined QCborValue.
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr || windowId <= 0) co_return QCborValue();
  try {
    QCoro::Task<QCborValue> running = host->windowOperation(windowId, operation, arguments);
    const QCborValue answer = co_await std::move(running);
    co_return answer;
  } catch (const vn::toolkit::MultiWindowError& error) {
    // The caller sees no difference between a failure and an operation without an answer, so this
    // log line is the one trace of it.
    VnLogger::warning(u"[remote_desktop_vm_services] [windowCall] "_s + operation + u" failed: "_s + error.message());
  }
  co_return QCborValue();
}

}  // namespace

QCoro::Task<QVariantMap> RemoteDesktopVMServices::windowFrame(qint64 windowId) {
  QCoro::Task<QCborValue> call = servicesWindowCall(windowId, u"frame"_s, QCborMap());
  const QCborValue answer = co_await std::move(call);
  // An undefined answer becomes an empty map here. The caller recognises a window that could not
  // be read by its missing keys, not by an error.
  co_return answer.toMap().toVariantMap();
}

// Sends the edges and the size under short keys. These differ from the frame answer, which carries
// width and height in full, so a frame that was read cannot be sent back unchanged.
QCoro::Task<> RemoteDesktopVMServices::setWindowFrame(qint64 windowId, QRectF frame, double ratio) {
  QCborMap arguments;
  arguments.insert(u"l"_s, frame.left());
  arguments.insert(u"t"_s, frame.top());
  arguments.insert(u"w"_s, frame.width());
  arguments.insert(u"h"_s, frame.height());
  arguments.insert(u"placement"_s, int(vn::toolkit::MonitorPlacement::current));
  arguments.insert(u"ratio"_s, ratio);
  QCoro::Task<QCborValue> call = servicesWindowCall(windowId, u"setFrame"_s, arguments);
  co_await std::move(call);
}

QCoro::Task<> RemoteDesktopVMServices::setWindowMinSize(qint64 windowId, QSizeF size) {
  QCborMap arguments;
  arguments.insert(u"w"_s, size.width());
  arguments.insert(u"h"_s, size.height());
  QCoro::Task<QCborValue> call = servicesWindowCall(windowId, u"setMinSize"_s, arguments);
  co_await std::move(call);
}

// Turning the lock off is sent as a ratio of 0 by 0. With 1600 and 900 the operation gets w 1600
// and h 900 when enabled, and 0 and 0 when not, whatever size was passed; the title bar height
// goes along in both cases.
QCoro::Task<> RemoteDesktopVMServices::lockWindowAspectRatio(qint64 windowId, bool enable, int width, int height,
                                                            int titleBar) {
  QCborMap arguments;
  arguments.insert(u"w"_s, enable ? width : 0);
  arguments.insert(u"h"_s, enable ? height : 0);
  arguments.insert(u"titleBar"_s, titleBar);
  QCoro::Task<QCborValue> call = servicesWindowCall(windowId, u"setAspectRatio"_s, arguments);
  co_await std::move(call);
}

QCoro::Task<> RemoteDesktopVMServices::setWindowDraggable(qint64 windowId, bool on) {
  QCborMap arguments;
  arguments.insert(u"on"_s, on);
  QCoro::Task<QCborValue> call = servicesWindowCall(windowId, u"setDraggable"_s, arguments);
  co_await std::move(call);
}

// Shows the window at its current placement. restoreWindow uses the same operation and adds the
// restore flag.
QCoro::Task<> RemoteDesktopVMServices::showWindow(qint64 windowId) {
  QCborMap arguments;
  arguments.insert(u"placement"_s, int(vn::toolkit::MonitorPlacement::current));
  QCoro::Task<QCborValue> call = servicesWindowCall(windowId, u"show"_s, arguments);
  co_await std::move(call);
}

QCoro::Task<> RemoteDesktopVMServices::centerWindow(qint64 windowId) {
  QCborMap arguments;
  arguments.insert(u"placement"_s, int(vn::toolkit::MonitorPlacement::current));
  QCoro::Task<QCborValue> call = servicesWindowCall(windowId, u"center"_s, arguments);
  co_await std::move(call);
}

QCoro::Task<QVariant> RemoteDesktopVMServices::sendMessageToWindow(QString method, QString windowId,
                                                                  QVariantMap payload) {
  QCoro::Task<QCborValue> sending =
      AppWindowManager::share().sendMessageToSub(std::move(method), std::move(windowId), QCborMap::fromVariantMap(payload));
  const QCborValue answer = co_await std::move(sending);
  co_return answer.toVariant();
}

QCoro::Task<> RemoteDesktopVMServices::pluginDidDisconnected(QString fastCode, bool isFastCode, PluginType type,
                                                            QString remoteId) {
  QCoro::Task<> telling =
      PluginManagerHelper::sendToMainPluginDidDisconnected(std::move(fastCode), isFastCode, type, std::move(remoteId));
  co_await std::move(telling);
}

void RemoteDesktopVMServices::closeRemoteOtherSubWindow(const QString& remoteId) {
  PluginStoreManager::closeRemoteOtherSubWindow(remoteId);
}


// Leaving a session.

QCoro::Task<QVariant> RemoteDesktopVMServices::sendPayloadToMain(QString method, QVariantMap payload) {
  QCoro::Task<QCborValue> sending =
      AppWindowManager::share().sendMessageToMain(std::move(method), QCborMap::fromVariantMap(payload));
  const QCborValue answer = co_await std::move(sending);
  co_return answer.toVariant();
}

QCoro::Task<> RemoteDesktopVMServices::restoreWindow(qint64 windowId) {
  QCborMap arguments;
  arguments.insert(u"placement"_s, int(vn::toolkit::MonitorPlacement::current));
  arguments.insert(u"restore"_s, true);
  QCoro::Task<QCborValue> call = servicesWindowCall(windowId, u"show"_s, arguments);
  co_await std::move(call);
}

// Runs four window operations one after the other, each waited for before the next: read the
// frame, move the window far off, ask for its handle, hide it. Moving comes before hiding, so the
// window has already left its place by then.
QCoro::Task<> RemoteDesktopVMServices::moveWindowOutOfSight(qint64 windowId) {
  QCoro::Task<QCborValue> reading = servicesWindowCall(windowId, u"frame"_s, QCborMap());
  // The frame is read for the size alone. If it cannot be read, both lookups below give 0.
  const QCborMap frame = (co_await std::move(reading)).toMap();
  QCborMap arguments;
  // Only the position changes: a window of 1280 by 720 keeps that size and goes to -10000, -10000.
  // The placement is root and the ratio 1.0, unlike setWindowFrame, which uses the current
  // placement and the caller's ratio.
  arguments.insert(u"l"_s, -10000.0);
  arguments.insert(u"t"_s, -10000.0);
  arguments.insert(u"w"_s, frame.value(u"width"_s).toDouble());
  arguments.insert(u"h"_s, frame.value(u"height"_s).toDouble());
  arguments.insert(u"placement"_s, int(vn::toolkit::MonitorPlacement::root));
  arguments.insert(u"ratio"_s, 1.0);
  QCoro::Task<QCborValue> moving = servicesWindowCall(windowId, u"setFrame"_s, arguments);
  co_await std::move(moving);
  // The native handle is asked for first, as the window host hides by it.
  QCoro::Task<QCborValue> handle = servicesWindowCall(windowId, u"nativeHandle"_s, QCborMap());
  co_await std::move(handle);
  QCoro::Task<QCborValue> hiding = servicesWindowCall(windowId, u"hideAtOnce"_s, QCborMap());
  co_await std::move(hiding);
}

QCoro::Task<> RemoteDesktopVMServices::closeCurrentSubPluginWindowPage(QString targetId, std::function<void()> popPages) {
  QCoro::Task<> closing = PluginManagerHelper::closeCurrentSubPluginWindowPage(std::move(targetId), std::move(popPages));
  co_await std::move(closing);
}

// Asks the plugin manager by type and remote id together, the same pair disconnectPlugin uses, so
// one host can have a state for each plugin type.
PluginState RemoteDesktopVMServices::pluginState(PluginType type, const QString& remoteId) {
  return VNPluginMgr::share().state(type, remoteId);
}

void RemoteDesktopVMServices::disconnectPlugin(PluginType type, const QString& remoteId) {
  VNPluginMgr::share().disconnect(type, remoteId);
}

// Collects the host record, the fast code and a visit code before it opens the window. The visit
// code has to be waited for first, as it is one of the arguments of the opening call.
QCoro::Task<> RemoteDesktopVMServices::openSplitScreenWindow(RemoteDesktopVM& viewModel, QVariantMap extraData,
                                                            QRectF frame, int screenIndex,
                                                            std::function<void(QString)> onCreated) {
  std::optional<SessionHost> target;
  // The split-screen window shows the same host: its whole record, so that its title, its remote
  // id and its platform are the session's.
  if (const auto connector = viewModel._interface(); connector && connector->host()) {
    target = SessionHost::toClassOfMap(std::nullopt, connector->host()->toJsonMap());
  }
  // Without a host record the fast code is an empty string and target stays empty; the opening
  // still goes ahead with both.
  const QString fastCode = target ? target->fastcode() : QString();
  QCoro::Task<QString> visiting = getVisitCode(fastCode);
  const QString visitCode = co_await std::move(visiting);
  QCoro::Task<> opening = PluginManagerHelper::openSplitScreenWindow(
      QCborMap::fromVariantMap(extraData), target, SubStoreProvider::getLocalFastCode(), frame, std::move(onCreated),
      viewModel.pluginType, screenIndex, visitCode);
  co_await std::move(opening);
}

QCoro::Task<> RemoteDesktopVMServices::closeSubWindow(QString windowId) {
  QCoro::Task<> closing = AppWindowCreateManager::share().closeWindow(std::move(windowId));
  co_await std::move(closing);
}

QCoro::Task<bool> RemoteDesktopVMServices::checkNeedSplitScreenGuide() {
  // The key has to match the one in setNeedSplitScreenGuide letter for letter, or the stored mark
  // is not found again.
  QCoro::Task<bool> checking = GuideHelper::checkNeedCustomGuide(u"needFirstSplitScreenGuideKey"_s);
  const bool due = co_await std::move(checking);
  co_return due;
}

QCoro::Task<> RemoteDesktopVMServices::setNeedSplitScreenGuide() {
  QCoro::Task<> setting = GuideHelper::setNeedCustomGuide(true, u"needFirstSplitScreenGuideKey"_s);
  co_await std::move(setting);
}

QCoro::Task<> RemoteDesktopVMServices::createBadgeSubWindow(QString keyCode, UBRootType rootType, QCborMap arguments) {
  // The key code names the badge window. deleteRightBottomSubWindow takes a key code as well, but
  // it goes to a different owner.
  QCoro::Task<> creating = UBBadgeCreateManager::share().createSubWindow(std::move(keyCode), rootType, std::move(arguments));
  co_await std::move(creating);
}

QCoro::Task<> RemoteDesktopVMServices::deleteRightBottomSubWindow(QString keyCode) {
  QCoro::Task<> deleting = SubWindowUtils::deleteRightBottomSubWindow(std::move(keyCode));
  co_await std::move(deleting);
}
