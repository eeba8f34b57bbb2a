#include "blacklist_webview_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "base_state.h"
#include "blacklist_dialog_manager.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "notice/loading_widget.h"
#include "pending.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "safe_setup_models.h"
#include "time_source.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Until the security settings' owner installs the page: a line naming it, counted as loaded.
void pendingPage(BlacklistWebviewWidget& frame, const QString& /*tab*/) {
  vn::Pending::reached(u"BlacklistWebviewWidget.page"_s);
  auto* placeholder = new QLabel(u"BlacklistWebviewWidget (not available yet)"_s);
  placeholder->setAlignment(Qt::AlignCenter);
  frame.setWebview(placeholder);
  frame.setLoaded(true);
}

}  // namespace

BlacklistWebviewWidget::PageBuilder& BlacklistWebviewWidget::pageBuilder() {
  static PageBuilder builder = pendingPage;
  return builder;
}

BlacklistWebviewWidget::BlacklistWebviewWidget(QString tab, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _tab(std::move(tab)), _close(std::move(onClose)),
      _base(std::make_unique<BaseState>(u"blacklist"_s)), _delayed(std::make_unique<CancellableDelayed>()) {
  setObjectName(u"blacklistWebviewWidget"_s);
  _body = new QWidget;
  _body->setObjectName(u"blacklistBody"_s);
  _body->setFixedSize(kWidth, kBodyHeight);
  _spinner = new LoadingWidget(_body);
  _spinner->setObjectName(u"blacklistSpinner"_s);
  PexaAlertDialog::Options dialog;
  dialog.context = parent;
  dialog.title = getLocalizations(parent != nullptr ? parent : this).remoteCtrlBlackList();
  dialog.showCloseButton = true;
  dialog.closeCallback = [this] { closeDialog(); };
  dialog.bodyWidget = _body;
  dialog.bodyPadding = QMargins();
  dialog.showFooter = false;
  dialog.width = kWidth;
  _dialog = new PexaAlertDialog(std::move(dialog), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_dialog);
  _base->start(true);
  if (const PageBuilder& build = pageBuilder()) build(*this, _tab);
  layoutBody();
}

BlacklistWebviewWidget::~BlacklistWebviewWidget() {
  if (_subscription) _subscription->cancel();
  _delayed->cancel();
  _base->end();
  BlacklistDialogManager::clearDialogOpen();
}

void BlacklistWebviewWidget::show(QWidget* context, const QString& tab) {
  RouterDialog::DialogOptions options;
  options.barrierColor = QColor(0, 0, 0, 0x66);
  auto builder = [tab](QWidget* parent) -> QWidget* {
    auto* page = new QWidget(parent);
    const QPointer<QWidget> self(page);
    auto* frame = new BlacklistWebviewWidget(
        tab,
        [self] {
          if (self) PexaRouter::pop(self);
        },
        page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    page->adjustSize();
    return page;
  };
  QCoro::connect(RouterDialog::showDialog(std::move(builder), context, options), context,
                 [](const QVariant&) { BlacklistDialogManager::clearDialogOpen(); });
}

void BlacklistWebviewWidget::setWebview(QWidget* webview) {
  if (_webview) _webview->deleteLater();
  _webview = webview;
  if (webview == nullptr) return;
  webview->setParent(_body);
  _base->setWebview(webview);
  layoutBody();
  setLoaded(_loaded);
  webview->show();
}

void BlacklistWebviewWidget::setLoaded(bool loaded) {
  _loaded = loaded;
  _spinner->setVisible(!loaded);
  if (_webview) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_webview->graphicsEffect());
    if (effect == nullptr) {
      effect = new QGraphicsOpacityEffect(_webview);
      _webview->setGraphicsEffect(effect);
    }
    effect->setOpacity(loaded ? 1.0 : 0.0);
  }
  if (!loaded) _spinner->raise();
}

void BlacklistWebviewWidget::subscribe(std::function<void(const SetupBlacklistEvent& event)> handler) {
  if (_subscription) _subscription->cancel();
  _subscription = VNEventBus::registerSubscription<SetupBlacklistEvent>(QString::fromUtf16(SetupBlacklistEvent::kTopic),
                                                                         std::move(handler));
}

void BlacklistWebviewWidget::closeDialog() {
  BlacklistDialogManager::clearDialogOpen();
  const std::function<void()> closing = _close;
  if (closing) closing();
}

void BlacklistWebviewWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutBody();
}

void BlacklistWebviewWidget::layoutBody() {
  const QRect area = _body->rect();
  if (_webview) _webview->setGeometry(area);
  const QSize spin = _spinner->sizeHint().isValid() ? _spinner->sizeHint() : QSize(32, 32);
  _spinner->setGeometry(QRect(area.center() - QPoint(spin.width() / 2, spin.height() / 2), spin));
}
