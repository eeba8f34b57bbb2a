/*
 * Draws the invitation as a child widget covering its window, and lets the manager open one such
 * layer at a time. BetaDialogManage::_showOverlay() builds the layer and wraps the caller's
 * callback; Not Now, the dialog's close callback and a join all end in _onClose, which removes the
 * layer first and then tells the caller. Ticking the box flips _agreed at once, while the checkbox
 * cell, the Join button and the card's geometry follow in a queued call.
 */
#include "beta_overlay_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "beta_invited_view_model.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "setup_cells.h"
#include "toast/pexa_toast.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCardWidth = 440;
constexpr int kBackdropAlpha = 153;  // black at 60 %
constexpr int kFadeMs = 200;
constexpr int kSuccessGlyph = 0xE720;

const PexaThemeExtension& themeOf(const QWidget* widget) {
  // A widget with no theme above it gets the current theme instead of a failed lookup.
  if (PexaTheme::maybeOf(widget) != nullptr) return PexaThemeFunction::theme(widget);
  return PexaThemeFunction::currentTheme();
}

QLabel* line(const QString& text, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text keeps markup characters in a translation visible as typed.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // HexArgb keeps the colour's alpha: opaque black becomes #ff000000.
  label->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(color.name(QColor::HexArgb)));
  return label;
}

struct ManageState {
  bool showing = false;
  // Turns null by itself when the window deletes the layer as its child.
  QPointer<BetaOverlayWidget> current;
};

ManageState& manage() {
  static ManageState state;
  return state;
}

}  // namespace

BetaOverlayWidget::BetaOverlayWidget(BetaDialogType type, std::function<void()> onClose, QWidget* window)
    : QWidget(window), _type(type), _onClose(std::move(onClose)) {
  setObjectName(u"betaOverlayWidget"_s);
  const AppLocalizations& texts = getLocalizations(window);
  const PexaThemeExtension& theme = themeOf(window);

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(line(texts.betaInviteSubtitle(), theme.text1, body));
  column->addWidget(line(u"• "_s + texts.betaBenefit1(), theme.text1, body));
  column->addWidget(line(u"• "_s + texts.betaBenefit2(), theme.text1, body));
  _agreementHolder = new QWidget(body);
  auto* holder = new QVBoxLayout(_agreementHolder);
  holder->setContentsMargins(0, 8, 0, 0);
  column->addWidget(_agreementHolder);
  // Possible before the Join button exists, because rebuilding touches only the checkbox cell;
  // refreshJoin() would need _join.
  rebuildAgreement();

  auto* foot = new QWidget;
  auto* buttons = new QHBoxLayout(foot);
  buttons->setContentsMargins(0, 8, 0, 16);
  buttons->setSpacing(12);
  buttons->addStretch(1);
  PexaButton::Options notNow;
  notNow.text = texts.betaNotNow();
  notNow.type = BtnType::general;
  notNow.height = 36;
  notNow.onTap = [this] {
    if (_onClose) _onClose();
  };
  _notNow = new PexaButton(std::move(notNow), foot);
  _notNow->setAccessibleName(texts.betaNotNow());
  buttons->addWidget(_notNow);
  PexaButton::Options joinNow;
  joinNow.text = texts.betaJoinNow();
  joinNow.type = BtnType::primary;
  joinNow.height = 36;
  // Matches the initial _agreed of false; from then on refreshJoin() keeps the two in step.
  joinNow.disabled = true;
  joinNow.onTap = [this] { join(); };
  _join = new PexaButton(std::move(joinNow), foot);
  _join->setAccessibleName(texts.betaJoinNow());
  buttons->addWidget(_join);

  PexaAlertDialog::Options options;
  options.context = window;
  options.title = texts.betaInviteTitle();
  options.isRouterMode = false;
  options.closeCallback = [this] {
    if (_onClose) _onClose();
  };
  options.bodyWidget = body;
  options.footWidget = foot;
  options.width = kCardWidth;
  _card = new PexaAlertDialog(std::move(options), this);

  _fade = new QVariantAnimation(this);
  _fade->setStartValue(0);
  _fade->setEndValue(kBackdropAlpha);
  _fade->setDuration(kFadeMs);
  // The animation supplies only numbers from 0 to 153; storing the value and asking for a repaint
  // is what darkens the backdrop.
  connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    _backdropAlpha = value.toInt();
    update();
  });
  // The layer is in no layout of the window, so it watches the window's resize events to keep
  // covering it. The card is created before the geometry is set because resizeEvent() places it.
  window->installEventFilter(this);
  setGeometry(window->rect());
  raise();
  _fade->start();
}

void BetaOverlayWidget::rebuildAgreement() {
  const AppLocalizations& texts = getLocalizations(parentWidget());
  const PexaThemeExtension& theme = themeOf(parentWidget());
  if (_agreement != nullptr) {
    // Hidden at once because deleteLater() leaves the old cell alive until the event loop runs,
    // and it would otherwise show beside its replacement.
    _agreement->hide();
    _agreement->deleteLater();
  }
  SetpCheckboxItemWidget::Options options;
  options.value = _agreed;
  options.title = texts.betaAgreeReceivePush();
  // The tip goes into markup, so it is escaped; a "<" in a translation stays a visible character.
  options.extraSpans = u"<span style=\"color: %1;\">%2</span>"_s.arg(theme.text2.name(),
                                                                   texts.betaAgreeReceivePushTips().toHtmlEscaped());
  options.onChanged = [this](bool) { toggleAgreed(); };
  _agreement = new SetpCheckboxItemWidget(std::move(options), _agreementHolder);
  _agreementHolder->layout()->addWidget(_agreement);
}

void BetaOverlayWidget::toggleAgreed() {
  _agreed = !_agreed;
  // The cell hands its value on while it is still on screen; swap it once the tap is over.
  QMetaObject::invokeMethod(this, [this] {
    // The queued call is bound to this layer, so Qt drops it if the layer is destroyed first. The
    // card is placed last, once the new cell can affect its size hint.
    rebuildAgreement();
    refreshJoin();
    layoutCard();
  }, Qt::QueuedConnection);
}

void BetaOverlayWidget::refreshJoin() {
  // Starts from the button's present options so that text, type, height and tap handler survive;
  // only the disabled state changes.
  PexaButton::Options options = _join->options();
  options.disabled = !_agreed;
  _join->setOptions(std::move(options));
}

void BetaOverlayWidget::join() {
  // Keeps the rule here as well as in the button: without agreement nothing is switched on and the
  // layer stays open.
  if (!_agreed) return;
  QWidget* window = parentWidget();
  BetaInvitedViewModel::joinBetaProgram(window);
  // The text and colour are fetched into locals first, since the toast appears only after the
  // layer has been closed.
  const QString success = getLocalizations(window).betaJoinSuccess();
  const QColor green = themeOf(window).success;
  // onClose removes this layer; keep nothing of it past the call.
  const std::function<void()> close = _onClose;
  if (close) close();
  QWidget* root = Global::appContextOrNull();
  // With no app context the toast falls back to the window that held the layer.
  if (root == nullptr) root = window;
  if (root == nullptr) return;
  PexaToastOptions toast;
  toast.position = ToastPosition::center;
  toast.iconData = PexaIconData(kSuccessGlyph);
  toast.iconColor = green;
  PexaToast::showToast(root, success, toast);
}

void BetaOverlayWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, _backdropAlpha));
}

void BetaOverlayWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutCard();
}

void BetaOverlayWidget::layoutCard() {
  // The hint is capped at the layer's size, so neither offset goes negative. A 440-wide card in a
  // 900-wide window starts at (900 - 440) / 2 = 230.
  const QSize size = _card->sizeHint().boundedTo(this->size());
  _card->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

// Accepting the press stops Qt from passing it on to the window underneath.
void BetaOverlayWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }

bool BetaOverlayWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    // Siblings added to the window since then could lie above the layer, so it is brought back to
    // the front.
    raise();
  }
  // The resize is only observed: the base filter returns false and the window still handles its
  // own event.
  return QWidget::eventFilter(watched, event);
}

void BetaDialogManage::_showOverlay(QWidget* context, std::function<void()> onClose) {
  ManageState& state = manage();
  // A second request is dropped along with its callback; the open layer keeps the first caller's.
  if (state.showing) return;
  QWidget* window = context != nullptr ? context->window() : nullptr;
  if (window == nullptr) return;
  state.showing = true;
  auto* overlay = new BetaOverlayWidget(BetaDialogType::invite, [onClose = std::move(onClose)] {
    // The record is cleared before the caller hears of it, so the callback may open a new layer
    // straight away.
    _removeCurrentEntry();
    if (onClose) onClose();
  }, window);
  state.current = overlay;
  overlay->show();
  overlay->raise();
}

void BetaDialogManage::_removeCurrentEntry() {
  ManageState& state = manage();
  // Does nothing harmful when no layer is open. Deletion is deferred because the call usually
  // comes from a tap handler of a button inside the layer, which must still return.
  if (state.current) {
    state.current->hide();
    state.current->deleteLater();
  }
  state.current = nullptr;
  state.showing = false;
}

bool BetaDialogManage::showing() { return manage().showing; }

BetaOverlayWidget* BetaDialogManage::currentEntry() { return manage().current.data(); }
