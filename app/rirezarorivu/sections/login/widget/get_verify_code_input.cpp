/*
 * Joins a digits-only input with a link that asks for a code and then locks itself for a
 * countdown. _secondsLeft is the one state behind the link: zero means it takes taps, anything
 * else gives the remaining time, a muted colour and a forbidding cursor. A tap sets it, the
 * periodic timer lowers it through tick(), and reset() zeroes it. Each of these ends in
 * applyLink(), which has to run after the change because it reads the new value.
 */
#include "get_verify_code_input.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "input/input_format.h"
#include "input/pexa_input.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "login_colors.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The code glyph before the field.
constexpr int kCodeGlyph = 0xE64F;
constexpr double kCodeGlyphSize = 18;

}  // namespace

GetVerifyCodeInput::GetVerifyCodeInput(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _link = new QLabel;
  _link->setObjectName(u"getVerifyCodeLink"_s);
  _interaction = new vn::kit::KitInteraction(_link, {.takesTaps = true});
  _interaction->onTap = [this] { onLinkTap(); };
  // Hovering and pressing pick the accent shade, so the link is restyled whenever the interaction
  // state changes.
  connect(_interaction, &vn::kit::KitInteraction::changed, this, [this] { applyLink(); });
  auto* icon = new GlyphIcon({.icon = PexaIconData(kCodeGlyph), .size = kCodeGlyphSize,
                              .themeColor = [](const PexaThemeExtension& theme) { return theme.text3; }});
  _field = new PexaInput({.prefix = icon,
                          .suffix = _link,
                          .placeholder = l10n().inputYourVcode(),
                          .showClear = true,
                          .maxLength = kMaxLength,
                          .keyboardType = Qt::ImhDigitsOnly,
                          .inputFormatters = InputFormat::getFormatterByType(InputType::onlyNum),
                          .controller = _options.controller,
                          .onChanged = _options.onChanged,
                          .onSubmitted = _options.onSubmitted,
                          .size = _options.size});
  layout->addWidget(_field);
  applyLink();
}

GetVerifyCodeInput::~GetVerifyCodeInput() = default;

// The flag is read at the next tap. The link's look does not depend on it, so nothing is refreshed
// here.
void GetVerifyCodeInput::setSendDisabled(bool disabled) { _options.sendDisabled = disabled; }

void GetVerifyCodeInput::reset() {
  if (_timer) _timer->cancel();
  _timer.reset();
  _secondsLeft = 0;
  _field->reset();
  applyLink();
}

// Stays true for about a second after the link is open again, as the timer is cancelled one tick
// after _secondsLeft reaches zero.
bool GetVerifyCodeInput::isCounting() const { return _timer && _timer->isActive(); }

QString GetVerifyCodeInput::linkText() const {
  return _secondsLeft == 0 ? l10n().getVcode() : l10n().retryAfterSeconds(_secondsLeft);
}

void GetVerifyCodeInput::onLinkTap() {
  if (_options.sendDisabled || _secondsLeft != 0) return;
  // The callback may rebuild the owner; the countdown is ours either way.
  if (_options.onSend) _options.onSend();
  // Set before applyLink(), so the link shows 60 at once and not after the first tick.
  _secondsLeft = kCountdownSeconds;
  startTimer();
  _field->setFocus();
  applyLink();
}

void GetVerifyCodeInput::startTimer() {
  // The previous timer can still be active in the second after zero; left running, it would lower
  // the new countdown as well.
  if (_timer) _timer->cancel();
  _timer = vn::toolkit::periodic(1000, [this] { tick(); });
}

// After a tap the link shows 60, then 59 at the first tick and zero at the 60th, when it takes
// taps again. The 61st tick finds zero and stops the timer.
void GetVerifyCodeInput::tick() {
  if (_secondsLeft > 0) {
    --_secondsLeft;
  } else if (_timer) {
    // Cancelled but not destroyed, since this code is running inside the timer's own callback.
    _timer->cancel();
  }
  applyLink();
}

void GetVerifyCodeInput::applyLink() {
  _link->setText(linkText());
  QColor color;
  if (_secondsLeft != 0) {
    color = vn::kit::theme(this).text5;
    _link->setCursor(Qt::ForbiddenCursor);
  } else {
    color = QColor::fromRgba(_interaction->pressed()   ? login_colors::kAccentPressed
                             : _interaction->hovered() ? login_colors::kAccentHover
                                                       : login_colors::kAccent);
    _link->setCursor(Qt::PointingHandCursor);
  }
  QPalette palette = _link->palette();
  palette.setColor(QPalette::WindowText, color);
  _link->setPalette(palette);
  _link->setFont(vn::kit::font(this, 14));
}
