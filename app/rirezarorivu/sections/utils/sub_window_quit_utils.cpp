/*
 * Asks the user before a session window closes and returns the answer as a result code.
 * showQuitDialog() picks the texts, brings a minimized window back, shows the dialog and waits for
 * its result. Its contact with windows and other processes goes through one shared, replaceable
 * Services table. The default dialog service uses the dialog installed by setSessionDialog(), or
 * the kit's alert card when there is none.
 */
#include "sub_window_quit_utils.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <memory>

#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_router.h"
#include "app_localizations.h"
#include "l10n.h"
#include "multi_window.h"

using namespace Qt::Literals::StringLiterals;

namespace {

vn::toolkit::MultiWindow* windowHost() { return vn::toolkit::MultiWindow::instance(); }

// The kit's alert card with the do-not-ask-again box, until the session's own quit dialog is in.
QCoro::Task<std::optional<int>> showAlertQuitDialog(QWidget* context, SubWindowQuitUtils::QuitDialogContent content) {
  // Shared by the card's callbacks and the confirm coroutine, which can outlast the builder call.
  auto neverAsk = std::make_shared<bool>(false);
  std::function<QCoro::Task<>()> onConfirm = content.onConfirm;
  std::function<void(bool)> onChanged = content.onNeverAskChanged;
  const QString title = content.title;
  const QString text = content.content;
  vn::kit::KitRouter::Builder builder = [=](QWidget* parent) -> QWidget* {
    auto* card = new PexaAlertDialog({}, parent);
    // The callbacks can run after the card is gone; the guard then reads null and no route is
    // popped.
    QPointer<PexaAlertDialog> guard(card);
    PexaAlertDialog::Options options;
    options.title = title;
    options.content = text;
    options.showDontRemind = true;
    options.dontRemindText = l10n().nolongerMinder();
    // The card shows no footer buttons unless both are named; without them the question could
    // only be dismissed.
    options.cancelText = l10n().cancel();
    options.sureText = l10n().confirm();
    options.onDontRemindChanged = [neverAsk, onChanged](bool value) {
      *neverAsk = value;
      if (onChanged) onChanged(value);
    };
    options.cancelCallback = [guard] {
      if (guard) vn::kit::popKitRoute(guard, QVariant(SubWindowQuitUtils::kCancelled));
    };
    options.sureCallback = [guard, neverAsk, onConfirm] {
      // The state comes in as parameters and not as captures: parameters are kept in the
      // coroutine's frame, while this lambda object ends with sureCallback, possibly before the
      // awaited work is done.
      auto confirm = [](QPointer<PexaAlertDialog> card, std::shared_ptr<bool> ticked,
                        std::function<QCoro::Task<>()> before) -> QCoro::Task<> {
        if (before) {
          QCoro::Task<> running = before();
          co_await std::move(running);
        }
        // Read after the wait, so a tick changed while the confirm work was running still counts.
        const int result = *ticked ? SubWindowQuitUtils::kConfirmedNeverAsk : SubWindowQuitUtils::kConfirmed;
        if (card) vn::kit::popKitRoute(card, QVariant(result));
      };
      // Nobody awaits this task; the coroutine goes on by itself and closes the card when it is
      // done.
      confirm(guard, neverAsk, onConfirm);
    };
    card->setOptions(std::move(options));
    return card;
  };
  QCoro::Task<QVariant> shown = vn::kit::showKitDialog(std::move(builder), context, {.barrierDismissible = false});
  const QVariant result = co_await std::move(shown);
  // Both buttons pop an int. A card closed in another way leaves a different type, which is
  // reported as no answer.
  if (result.typeId() != QMetaType::Int) co_return std::nullopt;
  co_return result.toInt();
}

// Returns a reference to the one stored dialog, so that setSessionDialog() can replace it.
SubWindowQuitUtils::SessionDialog& sessionDialog() {
  static SubWindowQuitUtils::SessionDialog dialog;
  return dialog;
}

QCoro::Task<std::optional<int>> showDefaultQuitDialog(QWidget* context, SubWindowQuitUtils::QuitDialogContent content) {
  // A copy, so that replacing the session dialog while this one is open does not destroy the
  // function being run.
  const SubWindowQuitUtils::SessionDialog dialog = sessionDialog();
  QCoro::Task<std::optional<int>> showing =
      dialog ? dialog(context, std::move(content)) : showAlertQuitDialog(context, std::move(content));
  co_return co_await std::move(showing);
}

SubWindowQuitUtils::Services defaultServices() {
  SubWindowQuitUtils::Services services;
  services.showDialog = &showDefaultQuitDialog;
  // Without a file session no queue exists; the first session of the engine installs its own answer.
  services.isFileTransferring = [] { return false; };
  services.isMinimized = [](qint64 windowId) -> QCoro::Task<bool> {
    vn::toolkit::MultiWindow* host = windowHost();
    // Without a host or a valid id the window counts as not minimized, so
    // checkIsMinimizedRestore() leaves it alone.
    if (host == nullptr || windowId < 0) co_return false;
    vn::toolkit::WindowController controller(*host, windowId);
    co_return co_await controller.isMinimized();
  };
  services.restore = [](qint64 windowId) -> QCoro::Task<> {
    vn::toolkit::MultiWindow* host = windowHost();
    if (host == nullptr || windowId < 0) co_return;
    vn::toolkit::WindowController controller(*host, windowId);
    co_await controller.show(vn::toolkit::MonitorPlacement::current, true);
  };
  services.showEndSessionAd = []() -> QCoro::Task<> {
    QString method = u"ShowEndSessionAd"_s;
    QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToMain(method, QCborMap());
    // Waits until the main window has answered; the content of the answer is not used.
    co_await std::move(sending);
  };
  services.ownWindowId = [] { return parseWindowId(ownWindowIdText()); };
  return services;
}

}  // namespace

SubWindowQuitUtils::Services& SubWindowQuitUtils::services() {
  static Services value = defaultServices();
  return value;
}

// Assigns into the same object, so references from services() stay valid. The dialog set by
// setSessionDialog() is stored apart and is not reset.
void SubWindowQuitUtils::resetServices() { services() = defaultServices(); }

void SubWindowQuitUtils::setSessionDialog(SessionDialog dialog) { sessionDialog() = std::move(dialog); }

const QSet<PluginType>& SubWindowQuitUtils::_pluginTypesShowEndsessionAd() {
  static const QSet<PluginType> types{PluginType::desktop, PluginType::desktopWatch, PluginType::extendScreen,
                                      PluginType::camera,  PluginType::file,         PluginType::cmd,
                                      PluginType::ssh,     PluginType::rdp,          PluginType::portforward};
  return types;
}

bool SubWindowQuitUtils::shouldShowEndSessionAd(PluginType pluginType) {
  return _pluginTypesShowEndsessionAd().contains(pluginType);
}

// The "all sessions" text needs quitAll without subWindowIsMore: for desktop, (true, false) gives
// rdQuitAllContent and (true, true) gives rdQuitContent. Camera, cmd, ssh and file ignore both
// flags. An empty result means that this type closes without a question.
std::optional<std::pair<QString, QString>> SubWindowQuitUtils::quitTexts(PluginType pluginType, bool quitAll,
                                                                        const QString& peerName,
                                                                        bool subWindowIsMore) {
  const AppLocalizations& texts = l10n();
  const bool allSessions = quitAll && !subWindowIsMore;
  switch (pluginType) {
    case PluginType::extendScreen:
      return std::pair{texts.rdQuitTitle(), allSessions ? texts.rdQuitAllContent()
                                                        : texts.extendedScreenEndText1() + peerName +
                                                              texts.extendedScreenEndText2()};
    case PluginType::desktop:
    case PluginType::desktopWatch:
    case PluginType::fastcodeProject:
      return std::pair{texts.rdQuitTitle(), allSessions ? texts.rdQuitAllContent() : texts.rdQuitContent()};
    case PluginType::camera:
    case PluginType::cmd:
    case PluginType::ssh:
      return std::pair{texts.rdQuitTitle(), texts.rdQuitContent()};
    case PluginType::file: {
      const std::function<bool()>& transferring = services().isFileTransferring;
      return std::pair{texts.remoteFile(),
                       transferring && transferring() ? texts.sureExitTransferTip() : texts.rfQuitContent()};
    }
    default:
      // foldShare, audio, cameraAudio, chatAudio, restart, shutdown, auxchannel, rdp, audioV1,
      // portforward, usbip, unknown.
      return std::nullopt;
  }
}

// Returns kNoDialog when there is nothing to ask, otherwise the dialog's own result, which is
// empty when it was closed without an answer. onNeverAskChanged follows the tick box while the
// dialog is open, whereas onNeverAsk runs only after a confirmation with the box ticked.
QCoro::Task<std::optional<int>> SubWindowQuitUtils::showQuitDialog(QWidget* context, std::function<bool()> neverAsk,
                                                                   bool quitAll, QString peerName,
                                                                   std::function<void(PluginType)> onBeforeShow,
                                                                   std::function<void()> onNeverAsk,
                                                                   std::function<void(bool)> onNeverAskChanged,
                                                                   PluginType pluginType, bool subWindowIsMore) {
  const std::optional<std::pair<QString, QString>> texts = quitTexts(pluginType, quitAll, peerName, subWindowIsMore);
  if (!texts) co_return kNoDialog;
  // The widget may be destroyed while the window is being restored; the dialog then gets a null
  // context instead of a dangling one.
  QPointer<QWidget> guard(context);
  QCoro::Task<> restoring = checkIsMinimizedRestore(neverAsk);
  co_await std::move(restoring);
  // Asked only after the restore, as the setting can change during that wait, and before
  // onBeforeShow, which should run only if a dialog follows.
  if (neverAsk && neverAsk()) co_return kNoDialog;
  if (onBeforeShow) onBeforeShow(pluginType);
  QuitDialogContent content;
  content.title = texts->first;
  content.content = texts->second;
  content.onNeverAskChanged = std::move(onNeverAskChanged);
  if (shouldShowEndSessionAd(pluginType)) {
    // Looks the service up when the user confirms, so a replacement made while the dialog is open
    // takes effect.
    content.onConfirm = []() -> QCoro::Task<> {
      if (!services().showEndSessionAd) co_return;
      QCoro::Task<> sending = services().showEndSessionAd();
      co_await std::move(sending);
    };
  }
  QCoro::Task<std::optional<int>> showing = services().showDialog(guard.data(), std::move(content));
  const std::optional<int> result = co_await std::move(showing);
  // An empty result compares unequal to the constant, so closing without an answer does not switch
  // the question off.
  if (result == kConfirmedNeverAsk && onNeverAsk) onNeverAsk();
  co_return result;
}

// Brings the window back so that the question can be seen. When the user has chosen not to be
// asked, a minimized window stays minimized.
QCoro::Task<> SubWindowQuitUtils::checkIsMinimizedRestore(std::function<bool()> neverAsk) {
  const Services& s = services();
  // -1 stands for an unknown window; the default isMinimized answers false for it, and nothing is
  // restored.
  const qint64 windowId = s.ownWindowId ? s.ownWindowId() : -1;
  if (!s.isMinimized) co_return;
  QCoro::Task<bool> asking = s.isMinimized(windowId);
  const bool minimized = co_await std::move(asking);
  if (!minimized || (neverAsk && neverAsk())) co_return;
  if (!services().restore) co_return;
  QCoro::Task<> restoring = services().restore(windowId);
  co_await std::move(restoring);
}
