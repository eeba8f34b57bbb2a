/*
 * Builds the two signed-in shop pages on one shared web page widget. A derived constructor sends a
 * task for its signed-in address to prepare(); when the address arrives, build() creates the web
 * view once, gives the controller to the BaseState and connects the page events. Messages from the
 * web page come in through a channel and go to handleEventFromWeb(), which tries the sign-in
 * reminder, then the local jump, then the common events. Callbacks that can outlive the widget
 * hold a weak _alive flag or a QPointer and check it before touching the page.
 */
#include "task_center_page.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "base_state.h"
#include "base_webview_event_handler.h"
#include "global.h"
#include "l10n.h"
#include "mobile_web_token_interceptor.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_web_page_container.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "sign_in_reminder_handler.h"
#include "vn_logger.h"
#include "vornshop_web_auth_helper.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"
#include "webview_dialog_handle.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

// ---- the shared shell --------------------------------------------------------------------------

SignedInShopPage::SignedInShopPage(QString trackPosition, std::optional<QString> title, QWidget* parent)
    : QWidget(parent), _trackPosition(std::move(trackPosition)), _base(std::make_unique<BaseState>(QString())) {
  _base->start(true);
  // The holder and its layout must exist before a derived constructor calls prepare(): a QCoro
  // task starts at once, so an address that is ready immediately runs build() inside that
  // constructor.
  _holder = new QWidget(this);
  _holderLayout = new QVBoxLayout(_holder);
  _holderLayout->setContentsMargins(0, 0, 0, 0);
  _holderLayout->setSpacing(0);
  _container = new PexaWebPageContainer(true, std::move(title), _holder, {}, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_container);
}

SignedInShopPage::~SignedInShopPage() {
  // The flag goes first, so web view callbacks see it expired from here on. Child widgets are
  // deleted later, in ~QWidget, when _base is already gone.
  _alive.reset();
  _base->end();
}

std::shared_ptr<WebViewController> SignedInShopPage::controller() const { return _base->controller(); }

void SignedInShopPage::prepare(QCoro::Task<QString> address) {
  // The lambda captures nothing and takes its state as parameters, because parameters are copied
  // into the coroutine frame while captures would die with the temporary lambda.
  [](QPointer<SignedInShopPage> self, std::weak_ptr<bool> alive, QCoro::Task<QString> preparing) -> QCoro::Task<> {
    QString url;
    try {
      url = co_await std::move(preparing);
    } catch (const std::exception& error) {
      VnLogger::error(u"[signed_in_shop_page] [prepare] "_s + QString::fromUtf8(error.what()));
      co_return;
    }
    // A page left before its address arrived builds nothing.
    if (!self || alive.expired()) co_return;
    self->_address = url;
    self->build();
  }(QPointer<SignedInShopPage>(this), _alive, std::move(address));
}

void SignedInShopPage::build() {
  // A second call, or one before the address is set, changes nothing.
  if (_view != nullptr || !_address) return;
  const std::weak_ptr<bool> alive = _alive;
  const QString prepared = *_address;
  const QString track = _trackPosition;
  WebviewOptionUtils::Named named;
  named.requestInterceptors = {mobileWebTokenInterceptor};
  named.eventHandler = [this, alive, prepared, track](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    if (!alive.expired()) _base->setController(controller);
    // Held weakly so that the load callback does not keep the controller alive; a load reported
    // after the controller is gone is ignored.
    const std::weak_ptr<RireDedOdir2Controller> weak = controller;
    return baseWebviewEventHandlerFactory(
        [weak, prepared](const QUrl&) {
          std::shared_ptr<WebViewController> shown = weak.lock();
          if (!shown) return;
          // Dropping the returned task does not cancel it: a QCoro coroutine runs on to its end by
          // itself.
          QCoro::Task<> syncing = VornshopWebAuthHelper::syncAuthSession(std::move(shown), prepared);
          Q_UNUSED(syncing);
        },
        {}, track)(controller);
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([this, alive, track](const QJsonObject& message, const QUrl&) {
    if (alive.expired()) return;
    QPointer<SignedInShopPage> self(this);
    WebChannelHandle::handleWebChannelEvent(
        message, track,
        [self] {
          if (self) PexaRouter::pop(self.data());
        },
        [self, message](const QString& event) {
          if (self) self->handleEventFromWeb(event, message);
        });
  })};
  _view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, prepared, std::move(named)), nullptr);
  _base->setWebview(_view);
  _holderLayout->addWidget(_view);
}

void SignedInShopPage::handleEventFromWeb(const QString& event, const QJsonObject& message) {
  if (SignInReminderHandler::handles(event)) {
    QCoro::Task<> answering = SignInReminderHandler::handle(message, this, controller());
    Q_UNUSED(answering);
    return;
  }
  // The jump is recognised by the message's own "event" field, not by the event argument used for
  // the reminder above.
  if (JumpLocalPageHandler::handles(message.value(u"event"_s).toString())) {
    QCoro::Task<> jumping = JumpLocalPageHandler::handle(message, this);
    Q_UNUSED(jumping);
    return;
  }
  webChannelEventHandler(message, controller(), this, {u"closeWindow"_s});
}

// ---- task centre ---------------------------------------------------------------------------------

TaskCenterPage::TaskCenterPage(QWidget* parent)
    : SignedInShopPage(QString::fromUtf16(kTrackPosition), std::nullopt, parent) {
  setObjectName(u"taskCenterPage"_s);
  if (qGuiApp != nullptr) {
    _lifecycle = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState state) { didChangeAppLifecycleState(state); });
  }
  prepare(TaskCenterNavigation::buildAuthUrl());
}

// Disconnected here rather than left to ~QObject, so no state change can reach this class once its
// own part is destroyed.
TaskCenterPage::~TaskCenterPage() { disconnect(_lifecycle); }

void TaskCenterPage::didChangeAppLifecycleState(Qt::ApplicationState state) {
  // Inactive, hidden and suspended states are ignored; just the return to active refreshes the
  // reminder.
  if (state != Qt::ApplicationActive) return;
  QCoro::Task<> refreshing = SignInReminderHandler::refreshOnResume(controller());
  Q_UNUSED(refreshing);
}

// ---- in-app shop ---------------------------------------------------------------------------------

VornshopInAppPage::VornshopInAppPage(QString url, bool showNativeHeader, QWidget* parent)
    : SignedInShopPage(QString::fromUtf16(kTrackPosition),
                       showNativeHeader ? std::optional<QString>(l10n().pexaVornic()) : std::nullopt, parent),
      _url(std::move(url)) {
  setObjectName(u"vornshopInAppPage"_s);
  // Reads the member, since the url parameter was moved from in the initialiser list.
  prepare(VornshopWebAuthHelper::buildAuthUrl(_url));
}

VornshopInAppPage::~VornshopInAppPage() = default;

void VornshopInAppPage::open(QWidget* context, const QString& url, bool showNativeHeader) {
  // A null context falls back to the app's own; with neither there is nothing to push over and the
  // call does nothing.
  QPointer<QWidget> where(context != nullptr ? context : Global::appContextOrNull());
  if (!where) return;
  auto page = std::make_shared<PexaMaterialPage>(
      [url, showNativeHeader](QWidget* parent) -> QWidget* {
        return new VornshopInAppPage(url, showNativeHeader, parent);
      },
      QString::fromUtf16(kTrackPosition));
  // The push is awaited in a detached coroutine, so open() returns without waiting for the page,
  // and an exception from the push ends in the log.
  [](QPointer<QWidget> at, PexaPagePtr pushed) -> QCoro::Task<> {
    try {
      if (at) co_await PexaRouter::push(at.data(), pushed);
    } catch (const std::exception& error) {
      VnLogger::error(u"[vornshop_inapp_page] [open] "_s + QString::fromUtf8(error.what()));
    }
  }(where, std::move(page));
}
