#include "get_code_control.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>

#include "app_localizations.h"
#include "l10n.h"
#include "pexa_theme.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

const PexaThemeExtension& verificationTheme(const QWidget* widget) {
  return PexaTheme::maybeOf(widget) != nullptr ? PexaThemeFunction::theme(widget) : PexaThemeFunction::currentTheme();
}

GetCodeControl::GetCodeControl(std::function<void()> onStart, QWidget* parent)
    : QLabel(parent), _onStart(std::move(onStart)) {
  QFont font = this->font();
  font.setPixelSize(14);
  setFont(font);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  applyLook();
}

GetCodeControl::~GetCodeControl() = default;

void GetCodeControl::startCountdown() {
  if (_isCounting) return;
  _isCounting = true;
  _countdown = kCountdownSeconds;
  applyLook();
  _timer = vn::toolkit::periodic(1000, [this] { tick(); });
  if (_onStart) _onStart();
}

void GetCodeControl::tick() {
  if (_countdown != 0) {
    --_countdown;
  } else {
    // Cancelled, not destroyed: this runs inside the timer's own callback.
    if (_timer) _timer->cancel();
    _isCounting = false;
  }
  applyLook();
}

void GetCodeControl::applyLook() {
  if (_isCounting) {
    setText(l10n().retryAfterSeconds(_countdown));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, verificationTheme(this).text5);
    setPalette(palette);
    setCursor(Qt::ForbiddenCursor);
  } else {
    setText(l10n().getVcode());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(kAccent));
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
  }
}

void GetCodeControl::mousePressEvent(QMouseEvent* event) { event->accept(); }

void GetCodeControl::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) startCountdown();
}

void GetCodeControl::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) applyLook();
}

VerificationCodeRow::VerificationCodeRow(PexaInput::Options fieldOptions, std::function<void()> onStart,
                                         QWidget* parent)
    : QWidget(parent) {
  // The field's focus ring lies outside its box: the box is 360 wide, the row 2 more each side.
  setFixedSize(kWidth + 2 * kRing, kHeight + 2 * kRing);
  fieldOptions.placeholder = l10n().inputYourVcode();
  fieldOptions.width = kWidth;
  fieldOptions.height = kHeight;
  fieldOptions.size = InputSize::larger;
  fieldOptions.keyboardType = Qt::ImhDigitsOnly;
  fieldOptions.insets = QMarginsF(12, 7, kControlRoom, 7);
  _field = new PexaInput(std::move(fieldOptions), this);
  _field->setGeometry(rect());
  _control = new GetCodeControl(std::move(onStart), this);
  _control->setGeometry(kRing + kWidth - kControlRoom, kRing, kControlRoom - kControlMargin, kHeight);
  _control->raise();
}

VerificationCodeRow::~VerificationCodeRow() = default;
