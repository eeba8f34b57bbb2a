/*
 * Paints the bell and turns clicks, window focus and model changes into actions. A click goes to
 * the message centre or to the sign-in guide depending on the account state, and then to the
 * caller's own handler. The dot and the selected look are not stored here: painting reads them
 * from the view model and the navigator notifier, whose change signals only ask for a repaint.
 * Both are weak pointers and may be null, which counts as no dot and not selected.
 */
#include "top_bar_notification_btn.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "app_account.h"
#include "app_localizations.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "navigator_notifier.h"
#include "pexa_router.h"
#include "provider_scope.h"
#include "router_dialog.h"
#include "shell_events.h"
#include "tooltip/kit_hover_tooltip.h"
#include "top_bar_message_center.h"
#include "top_bar_services.h"
#include "top_bar_view_model.h"
#include "vn_event_bus.h"

using namespace Qt::StringLiterals;
using vn::toolkit::WindowManagement;

TopBarNotificationBtn::TopBarNotificationBtn(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
  setObjectName(u"topBarNotificationBtn"_s);
  setFixedSize(kSize, kSize);
  setCursor(Qt::ArrowCursor);
  _interaction = new vn::kit::KitInteraction(this, {});
  _interaction->onTap = [this] { handleClickBtn(); };
  connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
  _tooltip = new vn::kit::KitHoverTooltip(this, {.message = getLocalizations(this).messageCenter(), .waitMs = 500});
  // The button is painted; its name is what a screen reader (and the window seam) tells.
  setAccessibleName(getLocalizations(this).messageCenter());
  _notifier = ProviderScope::maybeRead<NavigatorNotifier>();
  if (_notifier) connect(_notifier, &NavigatorNotifier::changed, this, qOverload<>(&QWidget::update));
  WindowManagement::instance().addListener(this);
  // The shared view model is read once the first frame is out.
  QMetaObject::invokeMethod(this, [this] { readViewModel(); }, Qt::QueuedConnection);
  TopBarMessageCenter::registerWindowMessage(this);
}

TopBarNotificationBtn::~TopBarNotificationBtn() {
  WindowManagement::instance().removeListener(this);
  TopBarMessageCenter::removeWindowMessage();
}

void TopBarNotificationBtn::readViewModel() {
  _viewModel = ProviderScope::maybeRead<TopBarViewModel>();
  if (_viewModel) connect(_viewModel, &TopBarViewModel::changed, this, qOverload<>(&QWidget::update));
  // The notices may have arrived before the connection was made, so one repaint is asked for
  // without waiting for a signal.
  update();
}

QSize TopBarNotificationBtn::sizeHint() const { return {kSize, kSize}; }

bool TopBarNotificationBtn::isSelected() const { return _notifier && _notifier->isShowNotifaction(); }

bool TopBarNotificationBtn::showsDot() const { return _viewModel && _viewModel->hasUnreadNotice(); }

QRect TopBarNotificationBtn::dotRect() { return {kSize - kDotRight - kDotSize, kDotTop, kDotSize, kDotSize}; }

void TopBarNotificationBtn::handleClickBtn() {
  TopBarServices::analytics(u"主界面"_s, u"打开消息中心"_s);
  if (AppAccount::current().isLoginSuccessState()) {
    TopBarMessageCenter::handleNotificationEvent(this);
  } else {
    showLoginGuideDialog();
  }
  // Runs after either branch, so the caller hears of signed-out clicks too.
  if (_onTap) _onTap();
}

void TopBarNotificationBtn::showLoginGuideDialog() {
  const AppLocalizations& texts = getLocalizations(this);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.messageCenter();
  options.content = texts.meesageLogin();
  options.cancelText = texts.homeFreeRegister();
  options.sureText = texts.homeAccountLogin();
  // Makes one callback for each button. The mode is captured by value because the callbacks run
  // after this function has returned.
  auto request = [](LoginMode mode) {
    return [mode](QWidget* dialogContext) {
      VNEventBus::publish(LoginRequestEvent(dialogContext, mode, std::nullopt, false));
      PexaRouter::pop(dialogContext, true);
    };
  };
  // The cancel slot serves as the second choice, free registration, and not as a plain dismissal.
  options.cancelCallback = request(LoginMode::register_);
  options.sureCallback = request(LoginMode::login);
  QCoro::Task<QVariant> shown = RouterDialog::showModalDialog(this, std::move(options));
  Q_UNUSED(shown);
}

void TopBarNotificationBtn::onWindowFocus() {
  if (!_viewModel) return;
  QCoro::Task<> checking = _viewModel->checkDateChangeAndRefresh();
  Q_UNUSED(checking);
}

void TopBarNotificationBtn::onWindowRestore() { onWindowFocus(); }

void TopBarNotificationBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  QColor background = Qt::transparent;
  // Selected wins over hovered, so the fill does not change under the pointer while the message
  // centre is open.
  if (isSelected()) {
    background = theme.fill3;
  } else if (_interaction->hovered()) {
    background = theme.fill2;
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);

  // A 16-pixel bell: dome, rim and clapper.
  const QRectF bell(8, 8, 16, 16);
  QPainterPath dome;
  dome.moveTo(bell.left() + 3, bell.top() + 12);
  dome.lineTo(bell.left() + 3, bell.top() + 7);
  // The curve runs from (11, 15) to (21, 15) with both control points at y = 9.5. It reaches only
  // three quarters of the way to them, so the dome's top is at 15 - 0.75 * 5.5 = 10.875.
  dome.cubicTo(bell.left() + 3, bell.top() + 1.5, bell.right() - 3, bell.top() + 1.5, bell.right() - 3, bell.top() + 7);
  dome.lineTo(bell.right() - 3, bell.top() + 12);
  dome.lineTo(bell.right() - 1.5, bell.top() + 13);
  dome.lineTo(bell.left() + 1.5, bell.top() + 13);
  dome.closeSubpath();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(theme.text1, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(dome);
  painter.drawLine(QPointF(bell.center().x() - 2, bell.bottom() - 1), QPointF(bell.center().x() + 2, bell.bottom() - 1));

  // Painted last, so the dot lies over the bell's outline.
  if (showsDot()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.danger);
    painter.drawEllipse(QRectF(dotRect()));
  }
}
// Null until the queued read has run, and afterwards if no provider offers the model.
TopBarViewModel* TopBarNotificationBtn::viewModel() const { return _viewModel; }
