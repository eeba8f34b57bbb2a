/*
 * Keeps the footer's widgets in step with its options. The constructor makes two empty rows and
 * apply() fills them; it runs again after setOptions(), a checkbox toggle and a palette change,
 * reusing the widgets that are still wanted. The tick lives in _dontRemindValue rather than in the
 * checkbox, which is handed the current value. Focus is asked for once, on the first show.
 */
#include "dialog/app_alert_dialog_footer.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/alert_parts_p.h"
#include "kit/kit_theme.h"

using vn::kit::alert::FooterButtons;

namespace {

FooterButtons narrowFooterButtons(const AppAlertDialogFooter::Options& o) {
  return {.cancelText = o.cancelText, .sureText = o.sureText, .cancelBtnType = BtnType::general,
          .sureBtnType = o.sureBtnType, .cancelCallback = o.cancelCallback, .sureCallback = o.sureCallback,
          .bgColor = o.bgColor, .sureBtnDisabled = o.sureBtnDisabled, .sureBtnThemeColor = o.sureBtnThemeColor,
          .cancelBtnThemeColor = o.cancelBtnThemeColor};
}

// The two buttons share the row, each up to the cap.
void shareRow(PexaButton* button) {
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setMaximumWidth(AppAlertDialogFooter::kButtonMaxWidth);
}

}  // namespace

AppAlertDialogFooter::AppAlertDialogFooter(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _dontRemindValue(_options.dontRemindValue) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  _buttonRow = new QWidget(this);
  auto* buttons = new QHBoxLayout(_buttonRow);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  column->addWidget(_buttonRow);
  _checkboxRow = new QWidget(this);
  auto* checkboxRow = new QHBoxLayout(_checkboxRow);
  checkboxRow->setContentsMargins(0, 16, 0, 0);
  column->addWidget(_checkboxRow);
  apply();
}

AppAlertDialogFooter::~AppAlertDialogFooter() = default;

// Replaces everything but the tick: options.dontRemindValue counts in the constructor alone, so
// new options do not undo the user's choice.
void AppAlertDialogFooter::setOptions(Options options) {
  _options = std::move(options);
  apply();
}

void AppAlertDialogFooter::apply() {
  layout()->setContentsMargins(_options.padding.value_or(QMargins(0, 16, 0, 16)));
  // Deleting a taken layout item frees the item, not its widget, so the buttons survive. Without
  // emptying the row, each run would add another set of stretches and gaps.
  auto* row = static_cast<QHBoxLayout*>(_buttonRow->layout());
  while (row->count() > 0) delete row->takeAt(0);
  const FooterButtons buttons = narrowFooterButtons(_options);
  row->addStretch(0);
  if (_options.showCancelBtn) {
    if (_cancel == nullptr) {
      _cancel = new PexaButton(vn::kit::alert::cancelButtonOptions(buttons, this), _buttonRow);
    } else {
      // Updating in place keeps the widget, and so the pointers that callers got from
      // cancelButton().
      _cancel->setOptions(vn::kit::alert::cancelButtonOptions(buttons, this));
    }
    // The label is painted, so a screen reader (and the window seam) reads the name.
    _cancel->setAccessibleName(_cancel->options().text);
    shareRow(_cancel);
    row->addWidget(_cancel, 1);
  } else {
    delete _cancel;
    _cancel = nullptr;
  }
  if (_options.showCancelBtn && _options.showSureBtn) row->addSpacing(10);
  if (_options.showSureBtn) {
    if (_sure == nullptr) {
      _sure = new PexaButton(vn::kit::alert::sureButtonOptions(buttons), _buttonRow);
    } else {
      _sure->setOptions(vn::kit::alert::sureButtonOptions(buttons));
    }
    _sure->setAccessibleName(_sure->options().text);
    shareRow(_sure);
    // Both buttons have stretch 1: a 300-pixel row gives each (300 - 10) / 2 = 145. At 500 they
    // stop at 184 and the outer stretches share the remaining 122, 61 each.
    row->addWidget(_sure, 1);
  } else {
    delete _sure;
    _sure = nullptr;
  }
  row->addStretch(0);
  // An empty row still keeps the buttons' height.
  _buttonRow->setMinimumHeight(44);

  auto* checkboxRow = static_cast<QHBoxLayout*>(_checkboxRow->layout());
  if (_options.showDontRemind) {
    auto options = vn::kit::alert::dontRemindOptions(_dontRemindValue, _options.dontRemindText, this,
                                                     [this] { toggleDontRemind(); });
    if (_checkbox == nullptr) {
      _checkbox = new PexaCheckbox(std::move(options), _checkboxRow);
      checkboxRow->addWidget(_checkbox, 0, Qt::AlignHCenter);
    } else {
      _checkbox->setOptions(std::move(options));
    }
    _checkboxRow->show();
  } else {
    delete _checkbox;
    _checkbox = nullptr;
    // Hiding the row also takes its 16-pixel top margin out of the column.
    _checkboxRow->hide();
  }
  update();
}

void AppAlertDialogFooter::toggleDontRemind() {
  _dontRemindValue = !_dontRemindValue;
  apply();
  if (_options.onDontRemindChanged) {
    // Copied because the handler may call setOptions() or delete this footer, which would destroy
    // the function while it runs. No member is used after the call.
    const std::function<void(bool)> changed = _options.onDontRemindChanged;
    changed(_dontRemindValue);
  }
}

void AppAlertDialogFooter::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_focusAsked) return;
  // Set even when nothing gets focus, so a later show does not pull focus back to the sure button.
  _focusAsked = true;
  if (_options.focusSureOnShow && _sure != nullptr) _sure->setFocus(Qt::OtherFocusReason);
}

void AppAlertDialogFooter::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The cancel button and the checkbox hold theme colours copied in by apply(), so they must be
  // handed new ones.
  if (event->type() == QEvent::PaletteChange) apply();
}

void AppAlertDialogFooter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  vn::kit::fillRoundedCorners(painter, rect(), _options.borderRadius,
                              _options.bgColor.value_or(vn::kit::theme(this).bg4));
}
