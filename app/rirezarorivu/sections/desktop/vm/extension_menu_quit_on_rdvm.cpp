// Leaving a session: the quit question, the order in which the session is taken down and its
// window closed, and the disconnect.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <memory>
#include <utility>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "mouse_helper.h"
#include "multiple_tab_menu_controller.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "tab_visibility_notifier.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// showQuitDialog decides whether leaving needs a question, and menuActionQuit then takes the
// session down; menuQuit is the disconnect at its end. The question runs in a coroutine of its
// own, so the first call returns while the page is still open. isQuitDialogShown links the parts:
// it blocks a second question, and dismissQuitDialog clears it to tell the waiting coroutine that
// the page was closed without an answer. The session can end at each wait, so state is checked
// again after the position is noted and after the question.
const QString kQuitPage = u"远程电脑桌面_标签栏"_s;
const QString kSubPluginCloseTarget = u"kRemoteDesktopWindowCloseTargetIdTag"_s;

// How the question's page ended.
enum class QuitAnswer { confirm, cancel };

// "<text1><computer><text2>". The English first half comes without the blank before the name
// that the other Latin-script languages carry; CJK texts join without one.
QString extendedScreenEndText(const QString& computer) {
  QString first = l10n().extendedScreenEndText1();
  // A first half "End" with computer "PC1" gives "End PC1", as its last character is an ASCII
  // letter. One that already ends in a blank, or in a character from 128 up, is joined unchanged,
  // and so is an empty computer name.
  if (!first.isEmpty() && !computer.isEmpty() && first.back().unicode() < 128 && first.back().isLetter()) first += u' ';
  return first + computer + l10n().extendedScreenEndText2();
}

}  // namespace

QCoro::Task<> RemoteDesktopVM::showQuitDialog(QPointer<QWidget> innerContext) {
  // Also stops repeated calls on the paths that leave without asking, since they do not reset the
  // flag here.
  if (isQuitDialogShown) co_return;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  // Without a tab controller there is no stored choice, so the question is asked.
  const bool closeConfirm = multipleTabController ? multipleTabController->closeConfirm() : true;
  // Leaving without a question saves the position at once; asking only notes it, as the user may stay.
  if (!closeConfirm) {
    QCoro::Task<bool> saving = saveWindowPosition(true);
  } else {
    QCoro::Task<bool> noting = saveWindowPosition(false);
    co_await std::move(noting);
    if (self->isDisposed) co_return;
  }
  // Only the cancel branch below turns the hook back on, and only if canEnableKeyboardHook allows
  // it.
  if (_tabVisibilityNotifier) _tabVisibilityNotifier->setEnableHookKeybord(false);
  isQuitDialogShown = true;
  closeFloatingMenus();
  setShowLocalMouse(true);
  QWidget* root = Global::appContextOrNull();
  // The app's root is preferred as the place for the question, with the session's own context as
  // the fallback. Both are held as QPointer, as the widgets may go while the question is open.
  const QPointer<QWidget> outer = root != nullptr ? QPointer<QWidget>(root) : context;

  // An already dropped connection leaves nothing to confirm, so the window goes straight to the
  // teardown.
  if (services.pluginState(pluginType, remoteId) == PluginState::disconnect) {
    QCoro::Task<> leaving = menuActionQuit(outer, innerContext);
    co_await std::move(leaving);
    co_return;
  }

  const std::shared_ptr<VNHost> record = host();
  const QString content = pluginType == PluginType::extendScreen
                              ? extendedScreenEndText(record ? record->pcNameText() : QString())
                              : l10n().rdQuitContent();
  const QString action = pluginType == PluginType::extendScreen ? u"单个副屏_结束"_s : u"结束远控"_s;

  if (!closeConfirm) {
    // Immersive mode may hold the mouse inside the window, so it is let go before the window
    // leaves.
    if (propertyData.isImmerseMode) MouseHelper::lockMouseInWindowSafely(false);
    VnLogger::info(u"[RemoteDesktopVM] [showQuitDialog] sureCallback"_s);
    VnLogger::info(u"[remote_desktop_vm_menu_tap_handler] [showQuitDialog] executing sure callback"_s);
    services.sendDataAnalysisEvent(kQuitPage, action, u"确定"_s);
    QCoro::Task<> leaving = menuActionQuit(outer, innerContext);
    VnLogger::info(u"[RemoteDesktopVM] [showQuitDialog] quitSuccess"_s);
    setBasicCursor();
    co_return;
  }

  // The question runs on while this call ends once it is shown.
  [](std::weak_ptr<RemoteDesktopVM> weak, QPointer<QWidget> over, QPointer<QWidget> inner, QString text,
     QString eventAction) -> QCoro::Task<> {
    // The builder holds the view model weakly, since the page may outlast the session.
    vn::kit::KitRouter::Builder builder = [weak, text](QWidget* route) -> QWidget* {
      QPointer<QWidget> page(route);
      PexaAlertDialog::Options options;
      options.context = route;
      options.title = l10n().rdQuitTitle();
      options.content = text;
      options.showCloseButton = false;
      options.cancelText = l10n().cancel();
      options.sureText = l10n().confirm();
      options.showDontRemind = true;
      options.dontRemindText = l10n().nolongerMinder();
      options.onDontRemindChanged = [weak](bool neverAsk) {
        const std::shared_ptr<RemoteDesktopVM> owner = weak.lock();
        if (!owner || !owner->multipleTabController) return;
        // Saved at once, whatever button follows.
        owner->multipleTabController->setQuitNeverAsk(neverAsk);
        QCoro::Task<> saving = owner->multipleTabController->savePropertyData();
      };
      // The buttons only close the page with an int as its result. What follows from the answer is
      // done after the await below, in one place.
      options.cancelCallback = [page] { vn::kit::popKitRoute(page, QVariant(int(QuitAnswer::cancel))); };
      options.sureCallback = [page] { vn::kit::popKitRoute(page, QVariant(int(QuitAnswer::confirm))); };
      auto* card = new PexaAlertDialog(std::move(options));
      card->setObjectName(u"remoteDesktopQuitQuestion"_s);
      // Remembered so that dismissQuitDialog can close this very page.
      if (const std::shared_ptr<RemoteDesktopVM> owner = weak.lock()) owner->quitDialogCard = card;
      return card;
    };
    vn::kit::KitRouter::DialogOptions dialog;
    dialog.barrierDismissible = false;
    dialog.name = u"/remoteDesktopQuit"_s;
    QCoro::Task<QVariant> asking = vn::kit::showKitDialog(std::move(builder), over, dialog);
    const QVariant answer = co_await std::move(asking);
    const std::shared_ptr<RemoteDesktopVM> self = weak.lock();
    if (!self || self->isDisposed) co_return;
    // Closed by the dropped connection: nothing was answered.
    const bool dismissed = !self->isQuitDialogShown;
    self->isQuitDialogShown = false;
    self->quitDialogCard = nullptr;
    if (dismissed) co_return;
    RemoteDesktopVMServices& later = RemoteDesktopVMServices::instance();
    // The type test is needed because confirm has the value 0. A page closed without an answer
    // gives an invalid QVariant, whose toInt is also 0, and would otherwise count as consent.
    if (answer.typeId() == QMetaType::Int && answer.toInt() == int(QuitAnswer::confirm)) {
      if (self->propertyData.isImmerseMode) MouseHelper::lockMouseInWindowSafely(false);
      VnLogger::info(u"[remote_desktop_vm_menu_tap_handler] [showQuitDialog] executing sure callback"_s);
      later.sendDataAnalysisEvent(kQuitPage, eventAction, u"确定"_s);
      QCoro::Task<> leaving = self->menuActionQuit(over, inner);
      co_await std::move(leaving);
      VnLogger::info(u"[remote_desktop_vm_menu_tap_handler] [showQuitDialog] quit action completed successfully"_s);
      self->setBasicCursor();
      co_return;
    }
    // Cancel, or the page went back (escape) without an answer: the session goes on.
    if (answer.typeId() != QMetaType::Int) {
      VnLogger::info(u"[RemoteDesktopVM] [showQuitDialog] barrier dismissed via onWillPop"_s);
    }
    if (self->_tabVisibilityNotifier && self->canEnableKeyboardHook()) self->_tabVisibilityNotifier->setEnableHookKeybord(true);
    if (!self->isRemoteMouse()) self->setShowLocalMouse(true);
    later.sendDataAnalysisEvent(kQuitPage, eventAction, u"取消"_s);
  }(weak_from_this(), outer, innerContext, content, action);

  const std::optional<QString> windowText = services.subWindowId();
  // The window that holds the question is raised; -1 stands for having no sub window id.
  const qint64 windowId = windowText ? _windowIdNumber() : -1;
  QCoro::Task<> raising = services.restoreWindow(windowId);
  co_await std::move(raising);
}

// Order matters here: shared folders are released first, then the main window forgets the key, the
// window moves out of sight, the resources go, and the disconnect comes last. The close of the
// page is queued behind all of it.
QCoro::Task<> RemoteDesktopVM::menuActionQuit(QPointer<QWidget> outer, QPointer<QWidget> innerContext) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const QString tag = u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] "_s;
  const std::shared_ptr<VNHost> record = host();
  // Read before the first await, so the later messages name the same session whatever becomes of
  // the host record meanwhile.
  const QString hostId = record ? record->remoteId() : QString();
  const QString fastCode = record ? record->fastcode() : QString();
  const bool viaFastCode = record != nullptr && isFastCodeControl();

  if (propertyData.isFolderShare) {
    QCoro::Task<> releasing = releaseFoldShare();
    co_await std::move(releasing);
  }
  isQuitting = true;
  // The main window forgets the window's key code before the window goes out of sight.
  QCoro::Task<QVariant> forgetting = services.sendPayloadToMain(
      u"methodRemoveKeycodeDataMapAfterSubWindowHideInCloseProgress"_s,
      QVariantMap{{u"remoteid"_s, hostId}, {u"fastcode"_s, fastCode}, {u"isFastcode"_s, viaFastCode},
                  {u"pluginType"_s, int(pluginType)}});
  co_await std::move(forgetting);

  // -1 means that there is no native view to hide.
  if (nativeViewId != -1) {
    QCoro::Task<> hidingNative = HideNativeWindow();
    co_await std::move(hidingNative);
  }
  const std::optional<QString> windowText = services.subWindowId();
  QCoro::Task<> moving = services.moveWindowOutOfSight(windowText ? _windowIdNumber() : -1);
  co_await std::move(moving);

  // Started but not awaited; the window is already out of sight by now.
  QCoro::Task<> releasing = releaseTexture();
  if (!seamlessAppStates.isEmpty()) stopSeamless();

  VnLogger::info(tag + u"closing remote other sub windows"_s);
  QCoro::Task<QVariant> closingOthers =
      services.sendPayloadToMain(u"methodCloseRemoteOtherSubWindow"_s, QVariantMap{{u"remoteid"_s, remoteId}});

  VnLogger::info(tag + u"notifying main plugin disconnection"_s);
  switchDesktopEnableDiagnosis(false);
  QCoro::Task<> telling = services.pluginDidDisconnected(fastCode, viaFastCode, pluginType, hostId);

  VnLogger::info(tag + u"closing current sub plugin window page"_s);
  // The close takes a session window's engine down with it; it starts on the loop's next turn so
  // that the disconnect below has been sent by then, and runs even when the disconnect has let
  // this view model go meanwhile.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [outer, innerContext] {
        QCoro::Task<> closing = RemoteDesktopVMServices::instance().closeCurrentSubPluginWindowPage(
            kSubPluginCloseTarget, [outer, innerContext] {
              VnLogger::info(u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] popping inner context"_s);
              // The inner page goes before the outer one. Either pointer is null if its widget has
              // gone by the time this runs.
              if (innerContext) vn::kit::popKitRoute(innerContext);
              VnLogger::info(u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] popping outer context"_s);
              if (outer) vn::kit::popKitRoute(outer);
            });
      },
      Qt::QueuedConnection);

  VnLogger::info(tag + u"executing menu quit action"_s);
  self->menuQuit();
}

// Also the last step before the close when a split-screen window is told to close itself.
void RemoteDesktopVM::menuQuit() {
  VnLogger::info(u"[remote_desktop_vm_menu] [menuQuit] initiating remote desktop disconnection"_s);
  RemoteDesktopVMServices::instance().disconnectPlugin(pluginType, remoteId);
  VnLogger::info(u"[remote_desktop_vm_menu] [menuQuit] remote desktop disconnection completed"_s);
}

void RemoteDesktopVM::dismissQuitDialog() {
  if (!isQuitDialogShown) return;
  // Cleared before the page is closed, so the coroutine waiting on the question sees a dismissal
  // and takes neither the confirm nor the cancel path.
  isQuitDialogShown = false;
  QWidget* root = Global::appContextOrNull();
  // The card itself is the surest way to its page. The root or the context serves when the card
  // does not exist.
  QWidget* over = quitDialogCard ? quitDialogCard.data() : (root != nullptr ? root : context.data());
  quitDialogCard = nullptr;
  if (over != nullptr) vn::kit::popKitRoute(over);
}
