/*
 * Draws the footer's background and keeps one row of child widgets in step with the options. The
 * constructor, setOptions, a toggle of the checkbox and a palette change all go through apply(),
 * which empties the row and fills it again from left to right. A part that stays shown keeps its
 * widget and gets new options; one whose flag goes off is deleted. The checkbox value lives
 * outside the options, so no rebuild resets it.
 */
#include "dialog/pexa_alert_dialog_footer.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <cmath>

#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/alert_parts_p.h"
#include "kit/kit_theme.h"

using vn::kit::alert::FooterButtons;

namespace {

FooterButtons footerButtons(const PexaAlertDialogFooter::Options& o) {
  return {.cancelText = o.cancelText, .sureText = o.sureText, .cancelBtnType = o.cancelBtnType,
          .sureBtnType = o.sureBtnType, .cancelCallback = o.cancelCallback, .sureCallback = o.sureCallback,
          .bgColor = o.bgColor, .sureBtnDisabled = o.sureBtnDisabled, .sureBtnThemeColor = o.sureBtnThemeColor,
          .cancelBtnThemeColor = o.cancelBtnThemeColor};
}

}  // namespace

// The value is read from _options, since the parameter has been moved from by then. This relies on
// _options being declared before _dontRemindValue.
PexaAlertDialogFooter::PexaAlertDialogFooter(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _dontRemindValue(_options.dontRemindValue) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(0);
  apply();
}

PexaAlertDialogFooter::~PexaAlertDialogFooter() = default;

void PexaAlertDialogFooter::setOptions(Options options) {
  _options = std::move(options);
  apply();
}

void PexaAlertDialogFooter::apply() {
  setFixedHeight(int(std::lround(_options.height)));
  auto* row = static_cast<QHBoxLayout*>(layout());
  // Clearing the row deletes layout items only; the widgets remain children of the footer and are
  // added again below.
  row->setContentsMargins(_options.padding.value_or(QMargins()));
  while (row->count() > 0) delete row->takeAt(0);
  const FooterButtons buttons = footerButtons(_options);

  if (_options.showDontRemind) {
    auto options = vn::kit::alert::dontRemindOptions(_dontRemindValue, _options.dontRemindText, this,
                                                     [this] { toggleDontRemind(); });
    if (_checkbox == nullptr) {
      _checkbox = new PexaCheckbox(std::move(options), this);
    } else {
      _checkbox->setOptions(std::move(options));
    }
    row->addWidget(_checkbox, 0, Qt::AlignVCenter);
  } else {
    delete _checkbox;
    _checkbox = nullptr;
  }
  // Added with or without the checkbox, so the buttons stay at the right end in both cases.
  row->addStretch(1);

  if (_options.showCancelBtn) {
    if (_cancel == nullptr) {
      _cancel = new PexaButton(vn::kit::alert::cancelButtonOptions(buttons, this), this);
    } else {
      _cancel->setOptions(vn::kit::alert::cancelButtonOptions(buttons, this));
    }
    // The label is painted, so a screen reader (and the window seam) reads the name.
    _cancel->setAccessibleName(_cancel->options().text);
    row->addWidget(_cancel, 0, Qt::AlignVCenter);
  } else {
    delete _cancel;
    _cancel = nullptr;
  }
  // The gap belongs to the pair: a lone button gets none and ends at the right padding.
  if (_options.showCancelBtn && _options.showSureBtn) row->addSpacing(8);
  if (_options.showSureBtn) {
    if (_sure == nullptr) {
      _sure = new PexaButton(vn::kit::alert::sureButtonOptions(buttons), this);
    } else {
      _sure->setOptions(vn::kit::alert::sureButtonOptions(buttons));
    }
    _sure->setAccessibleName(_sure->options().text);
    row->addWidget(_sure, 0, Qt::AlignVCenter);
  } else {
    // Reset to null so that sureButton() reports none and a later apply() creates a new button.
    delete _sure;
    _sure = nullptr;
  }
  update();
}

void PexaAlertDialogFooter::toggleDontRemind() {
  _dontRemindValue = !_dontRemindValue;
  apply();
  if (_options.onDontRemindChanged) {
    // Runs a copy, as the callback may call setOptions and so replace the stored function during
    // its own call. The value is already flipped and the row rebuilt by then.
    const std::function<void(bool)> changed = _options.onDontRemindChanged;
    changed(_dontRemindValue);
  }
}

void PexaAlertDialogFooter::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_focusAsked) return;
  // Set before the conditions are checked: a first show without a sure button, or with
  // focusSureOnShow false, uses up the single chance too.
  _focusAsked = true;
  if (_options.focusSureOnShow && _sure != nullptr) _sure->setFocus(Qt::OtherFocusReason);
}

void PexaAlertDialogFooter::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The cancel button's fill and the checkbox label follow the theme in effect.
  if (event->type() == QEvent::PaletteChange) apply();
}

void PexaAlertDialogFooter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  vn::kit::fillRoundedCorners(painter, rect(), _options.borderRadius,
                              _options.bgColor.value_or(vn::kit::theme(this).bg4));
}
