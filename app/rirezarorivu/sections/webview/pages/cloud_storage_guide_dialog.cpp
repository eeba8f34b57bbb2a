/*
 * Shows one web page in a rounded box over the app and turns the page's messages into cloud disk
 * actions. show closes the dialog already open, then has the router build a new one; the
 * constructor puts up a spinner and starts build, which waits for the option and swaps the spinner
 * for the web view. Page messages reach handleMessage, and the close button, Escape and the page
 * itself all end in close, which runs the callback given by show and so pops the route. openSlot
 * remembers the open dialog, while _alive stops asynchronous work that outlives it.
 */
#include "cloud_storage_guide_dialog.h"

#include <QtCore/QCborMap>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QShortcut>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "app_cloud_storage_environment.h"
#include "base_state.h"
#include "base_webview_event_handler.h"
#include "cloud_storage_process.h"
#include "cloud_storage_process_manager.h"
#include "global.h"
#include "app_localizations.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "notice/loading_widget.h"
#include "ordered_json.h"
#include "pexa_router.h"
#include "pexa_theme_function.h"
#include "rire_dedodir_webview.h"
#include "router_dialog.h"
#include "token_utils.h"
#include "ub_badge_create_manager.h"
#include "ub_root_type.h"
#include "vn_logger.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_tab_page_services.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;
using web_pages::clientIdNow;
using web_pages::fireAndForget;

namespace {


// Holds the dialog shown last. Nothing clears it by hand: the QPointer turns null when the dialog
// is destroyed, so closeOpen then finds nothing to close.
QPointer<CloudStorageGuideDialog>& openSlot() {
  static QPointer<CloudStorageGuideDialog> dialog;
  return dialog;
}


// Used both behind the box and as the web view's own background, so the two match while the page
// is still blank. Falls back to white when there is no app context.
QColor pageBackground() {
  const QWidget* root = Global::appContextOrNull();
  return root != nullptr ? root->palette().color(QPalette::Window) : QColor(Qt::white);
}

// The dialog's own close control: a cross in the page's text colour.
class CloseControl final : public QToolButton {
 public:
  explicit CloseControl(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(32, 32);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QColor ink = PexaThemeFunction::theme(this).text1;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hover disc is drawn before the cross, which would otherwise be hidden under it. In the
    // 32 pixel square the disc is 28 wide.
    if (underMouse()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(PexaThemeFunction::theme(this).fill2);
      painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    // Ten pixels off each side leave a 12 by 12 cross in the middle of the button.
    const QRectF cross = QRectF(rect()).adjusted(10, 10, -10, -10);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
  }
};

}  // namespace

CloudStorageGuideDialog::CloudStorageGuideDialog(QString url, int width, int height, std::function<void()> onClose,
                                                 QWidget* parent)
    : QWidget(parent), _onClose(std::move(onClose)), _base(std::make_unique<BaseState>(QString())) {
  setObjectName(u"cloudStorageGuideDialog"_s);
  setAttribute(Qt::WA_StyledBackground, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kInset, kInset, kInset, kInset);
  _box = new QWidget(this);
  _box->setObjectName(u"cloudStorageGuideBox"_s);
  // The box has a fixed size and the layout adds kInset on each side, so a 600 by 400 page makes a
  // dialog of 680 by 480.
  _box->setFixedSize(width, height);
  auto* boxLayout = new QVBoxLayout(_box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  auto* spinner = new LoadingWidget;
  spinner->setObjectName(u"cloudStorageGuideSpinner"_s);
  boxLayout->addWidget(spinner, 0, Qt::AlignCenter);
  layout->addWidget(_box);
  _closeControl = new CloseControl(this);
  _closeControl->setObjectName(u"cloudStorageGuideClose"_s);
  const QString closeText = getLocalizations(parent != nullptr ? parent : this).close();
  _closeControl->setToolTip(closeText);
  _closeControl->setAccessibleName(closeText);
  // The page offers its own close only once it loads and says so; the user must never be shut in
  // by a page that loads slowly, shows an error or never answers.
  _closeControl->raise();
  connect(_closeControl, &QToolButton::clicked, this, [this] { close(); });
  // A shortcut, not a key handler: the focus is inside the web view, which keeps its key presses.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] { close(); });
  // The rest of the set-up must come before build: a QCoro task runs at once up to its first
  // suspension, and build uses _base, _box and _closeControl.
  _base->start(true);
  openSlot() = this;
  fireAndForget(build(std::move(url)));
}

CloudStorageGuideDialog::~CloudStorageGuideDialog() {
  // Expires the weak copies first, so a build that resumes later returns before it touches any
  // member.
  _alive.reset();
  _base->end();
}

// Reads the token first, since the account name is derived from it. Without an accessToken hook
// the token is empty, and the address is still built.
QCoro::Task<QString> CloudStorageGuideDialog::defaultUrl() {
  const WebPageServices& services = WebPageServices::instance();
  QString token;
  if (services.accessToken) {
    QCoro::Task<QString> reading = services.accessToken();
    token = co_await std::move(reading);
  }
  QCborMap user;
  user.insert(u"account"_s, TokenUtils::getAccountName(token));
  user.insert(u"token"_s, token);
  QCborMap data;
  // Any theme value other than "dark" is sent as "light", so the page receives one of two names.
  data.insert(u"theme"_s, WebViewUtils::getThemeValue(nullptr) == u"dark"_s ? u"dark"_s : u"light"_s);
  data.insert(u"lang"_s, services.language ? services.language() : QString());
  data.insert(u"userInfo"_s, user);
  const QByteArray json = vn::tool::orderedJson(QCborValue(data));
  co_return WebPageHosts::clientWebOrigin() + QString::fromUtf16(kGuidePath) + QString::fromLatin1(json.toBase64());
}

QCoro::Task<WebViewOption> CloudStorageGuideDialog::buildOption(QString url,
                                                                std::function<void(const QJsonObject&)> onMessage,
                                                                std::function<void()> onLoadFailed) {
  // An empty address is filled in before the domain replacement, so the default guide address goes
  // through it as well.
  QString address = url;
  if (address.isEmpty()) {
    QCoro::Task<QString> building = defaultUrl();
    address = co_await std::move(building);
  }
  QCoro::Task<QString> replacing = WebViewUtils::replaceDomainAsync(address);
  const QString shown = co_await std::move(replacing);
  WebViewOption option;
  option.base.url = shown;
  option.base.userAgentSuffix = WebviewOptionUtils::userAgentSuffix();
  option.base.backgroundColor = pageBackground();
  // Only httpError events are reported as a failed load; other event types are ignored here.
  option.eventHandler = baseWebviewEventHandlerFactory({}, [onLoadFailed](const WebviewEvent& event) {
    if (event.type == WebviewEventType::httpError && onLoadFailed) onLoadFailed();
  });
  option.channels = {WebviewOptionUtils::buildWebChannel(
      [onMessage](const QJsonObject& message, const QUrl&) {
        if (onMessage) onMessage(message);
      })};
  // Never let a refused certificate through, and never ask.
  option.ignoreCertificateErrors = false;
  option.onCertificateError = nullptr;
  co_return option;
}

// The callbacks hold a QPointer, not this, because the web view's option can outlive the dialog
// while it waits.
QCoro::Task<> CloudStorageGuideDialog::build(QString url) {
  const std::weak_ptr<bool> alive = _alive;
  const QPointer<CloudStorageGuideDialog> self(this);
  QCoro::Task<WebViewOption> building = buildOption(
      url,
      [self](const QJsonObject& message) {
        if (self) self->handleMessage(message);
      },
      [self] {
        if (self) self->pageLoadFailed();
      });
  WebViewOption option = co_await std::move(building);
  // The dialog may have been closed while the option was being built; nothing below may run on a
  // destroyed object.
  if (alive.expired()) co_return;
  _address = option.base.url;
  option.onControllerCreated = [self, alive](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (self && !alive.expired()) self->_base->setController(std::move(controller));
  };
  // Created without a parent; adding it to the box's layout below gives it one, and with it an
  // owner.
  IWebviewPlatform* view = RireDedodir::createWebview(std::move(option));
  view->setObjectName(u"cloudStorageGuideWebview"_s);
  _view = view;
  _base->setWebview(view);
  QLayout* column = _box->layout();
  // Empties the box of its spinner. takeAt hands over the layout item, which is deleted here, but
  // not the widget in it, which needs its own deleteLater.
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* old = item->widget()) old->deleteLater();
    delete item;
  }
  column->addWidget(view);
  _closeControl->raise();
  // Clips the box, web view included, to rounded corners. The mask is computed once, which is
  // enough because the box's size is fixed.
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(_box->size())), kRadius, kRadius);
  _box->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

// Messages without a text "event" are dropped. Both cloud disk events start their work and then
// close the dialog without waiting for the outcome.
void CloudStorageGuideDialog::handleMessage(const QJsonObject& message) {
  const QJsonValue name = message.value(u"event"_s);
  if (!name.isString()) return;
  const QString event = name.toString();
  if (event == u"closeWebPageDialog"_s) {
    close();
  } else if (event == u"openCloudStorage"_s || event == u"sureSwitchBindStorage"_s) {
    const QVariantMap data = message.value(u"data"_s).toObject().toVariantMap();
    const bool open = event == u"openCloudStorage"_s;
    // Captures nothing and takes its values as parameters, which are copied into the coroutine's
    // frame. The lambda object is gone after this statement, so captures would dangle at the first
    // suspension. No dialog member is used either, so the work goes on after close.
    [](bool open, QVariantMap data) -> QCoro::Task<> {
      QCoro::Task<QString> reading = clientIdNow();
      const QString clientId = co_await std::move(reading);
      CloudStorageProcessManager& manager = CloudStorageProcessManager::instance();
      // Without an environment no process is asked for; the request ends with a log line, and the
      // dialog closes all the same.
      if (!manager.hasEnvironment()) {
        VnLogger::warning(u"[cloud_storage_guide_dialog] [handleMessage] no cloud storage"_s);
        co_return;
      }
      // The process key is "remote" followed by the client id, so client "abc" uses "remoteabc".
      const std::shared_ptr<CloudStorageProcess> process = manager.getProcess(u"remote"_s + clientId);
      if (open) {
        QCborMap arguments;
        arguments.insert(u"isShowAtOnce"_s, false);
        QCoro::Task<> creating =
            UBBadgeCreateManager::share().createSubWindow(u"cloudDisk_install"_s, UBRootType::cloudDiskInstallView, arguments);
        // The install window must have been created before the cloud disk is opened, hence the
        // wait between the two steps.
        co_await std::move(creating);
        QCoro::Task<void> opening = process->openCloudStorage();
        co_await std::move(opening);
      } else {
        process->sureSwitchBindCloud(data);
      }
    }(open, data);
    close();
  }
}

// Runs a copy of the callback, because popping the route may destroy this dialog and _onClose with
// it during the call.
void CloudStorageGuideDialog::close() {
  if (_onClose) {
    const std::function<void()> closing = _onClose;
    closing();
  }
}

// Acts on the first failure only, so repeated error events neither log again nor take the focus
// again. Moving the focus to the dialog takes it off the failed page.
void CloudStorageGuideDialog::pageLoadFailed() {
  if (_loadFailed) return;
  _loadFailed = true;
  VnLogger::warning(u"[cloud_storage_guide_dialog] [pageLoadFailed] the page did not load"_s);
  _closeControl->raise();
  setFocus(Qt::OtherFocusReason);
}

// Escape is accepted so that it does not travel on to the parent widget; other keys get the
// default treatment.
void CloudStorageGuideDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CloudStorageGuideDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the button 4 pixels from the top right corner. At a width of 680 it spans 644 to 676
  // across and 4 to 36 down, inside the 40 pixel inset and so clear of the box.
  _closeControl->move(width() - _closeControl->width() - 4, 4);
}

void CloudStorageGuideDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), pageBackground());
}

CloudStorageGuideDialog* CloudStorageGuideDialog::openDialog() { return openSlot(); }

// The open dialog closes before the context is checked, so it goes away even when no new one can
// be shown.
void CloudStorageGuideDialog::show(const QString& url, int width, int height) {
  closeOpen();
  QWidget* context = Global::appContextOrNull();
  if (context == nullptr) {
    VnLogger::warning(u"[cloud_storage_guide_dialog] [show] no page to show the guide over"_s);
    return;
  }
  // The address may carry the sign-in: only the size is logged.
  VnLogger::info(u"[cloud_storage_guide_dialog] [show] showing the guide "_s + QString::number(width) + u'x' +
                 QString::number(height));
  RouterDialog::DialogOptions options;
  // Alpha 0x66 is 102 of 255, a black veil of 40 percent.
  options.barrierColor = QColor(0, 0, 0, 0x66);
  options.barrierDismissible = false;
  auto builder = [url, width, height](QWidget* parent) -> QWidget* {
    // The close callback is needed before the dialog exists, so both share a holder that is filled
    // right after construction. If the dialog is already gone the QPointer is null and nothing is
    // popped, so a late close cannot remove another route.
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto* dialog = new CloudStorageGuideDialog(url, width, height, [holder] {
      if (*holder) PexaRouter::pop(*holder);
    }, parent);
    *holder = dialog;
    // Takes the size from the layout, the box plus its insets.
    dialog->adjustSize();
    return dialog;
  };
  // The result is not awaited. Dropping a QCoro task does not cancel it, so the dialog stays up
  // after this function returns.
  QCoro::Task<QVariant> showing = RouterDialog::showDialog(std::move(builder), context, options);
  Q_UNUSED(showing);
}

void CloudStorageGuideDialog::closeOpen() {
  if (CloudStorageGuideDialog* dialog = openSlot()) dialog->close();
}

// Both hooks call static functions and hold no dialog, so they can be installed before one exists.
void CloudStorageGuideDialog::installHooks(CloudStorageHooks& hooks) {
  hooks.showGuideDialog = [](const QString& url, int width, int height) { show(url, width, height); };
  hooks.closeGuideDialog = [] { closeOpen(); };
}
