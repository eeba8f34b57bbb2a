#include "ubw_bottom_btn_badge_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "mouse_helper.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kTickMs = 1000;

}  // namespace

UbwBottomBtnBadgeWidget::UbwBottomBtnBadgeWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  _left.countdown = _options.leftCountdown;
  _left.length = _options.leftSeconds;
  _left.secondsLeft = _left.length;
  _right.countdown = _options.rightCountdown;
  _right.length = _options.rightSeconds;
  _right.secondsLeft = _right.length;

  PexaAlertDialogFooter::Options row;
  row.bgColor = _options.backgroundColor;
  row.showCancelBtn = !_options.leftText.isEmpty();
  row.showSureBtn = !_options.rightText.isEmpty();
  row.cancelText = labelOf(_options.leftText, _left);
  row.sureText = labelOf(_options.rightText, _right);
  row.cancelCallback = [this] { press(UbzBottomBtnClickType::left); };
  row.sureCallback = [this] { press(UbzBottomBtnClickType::right); };
  // A notice must not answer itself on Enter: the local user clicks.
  row.focusSureOnShow = false;
  _footer = new PexaAlertDialogFooter(std::move(row), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_footer);

  if (_left.countdown) startCountdown(_left, UbzBottomBtnClickType::leftTimeOut);
  if (_right.countdown) startCountdown(_right, UbzBottomBtnClickType::rightTimeOut);
}

UbwBottomBtnBadgeWidget::~UbwBottomBtnBadgeWidget() {
  _left.timer.reset();
  _right.timer.reset();
}

QString UbwBottomBtnBadgeWidget::labelOf(const QString& text, const Side& side) {
  if (text.isEmpty()) return {};
  if (!side.countdown || side.secondsLeft <= 0) return text;
  return text + u"("_s + QString::number(side.secondsLeft) + u"s)"_s;
}

QString UbwBottomBtnBadgeWidget::leftLabel() const { return labelOf(_options.leftText, _left); }
QString UbwBottomBtnBadgeWidget::rightLabel() const { return labelOf(_options.rightText, _right); }

void UbwBottomBtnBadgeWidget::startCountdown(Side& side, UbzBottomBtnClickType timeOut) {
  if (side.running) return;
  side.running = true;
  side.timer = vn::toolkit::periodic(kTickMs, [this, &side, timeOut] { tick(side, timeOut); });
}

void UbwBottomBtnBadgeWidget::tick(Side& side, UbzBottomBtnClickType timeOut) {
  if (side.secondsLeft >= 2) {
    --side.secondsLeft;
    applyLabels();
    return;
  }
  // Cancelled, not destroyed: this runs inside the timer's own callback.
  if (side.timer) side.timer->cancel();
  side.running = false;
  side.secondsLeft = side.length;
  applyLabels();
  // Last: the window that owns the row may close it from here.
  if (_options.onClick) _options.onClick(timeOut);
}

void UbwBottomBtnBadgeWidget::applyLabels() {
  PexaAlertDialogFooter::Options row = _footer->options();
  row.cancelText = leftLabel();
  row.sureText = rightLabel();
  _footer->setOptions(std::move(row));
  // The buttons paint their labels: the accessible names carry them for readers of the window.
  if (PexaButton* left = _footer->cancelButton()) left->setAccessibleName(leftLabel());
  if (PexaButton* right = _footer->sureButton()) right->setAccessibleName(rightLabel());
}

void UbwBottomBtnBadgeWidget::press(UbzBottomBtnClickType type) {
  [](QPointer<UbwBottomBtnBadgeWidget> self, UbzBottomBtnClickType pressed) -> QCoro::Task<> {
    bool local = true;
    try {
      const std::optional<bool> answer = co_await MouseHelper::isLocalMouse();
      local = answer.value_or(true);
    } catch (const std::exception& error) {
      // A broken mouse helper must never lock the local user out.
      VnLogger::warning(u"[ubw_bottom_btn_badge_widget] [isLocalMouse] "_s + QString::fromUtf8(error.what()));
    }
    if (!self) co_return;
    if (!local && self->_options.localMouseOnly) co_return;
    if (self->_options.onClick) self->_options.onClick(pressed);
  }(QPointer<UbwBottomBtnBadgeWidget>(this), type);
}
