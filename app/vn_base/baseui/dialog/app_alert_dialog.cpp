/*
 * Stacks a bottom sheet's alert once, in the constructor, and paints the card behind it. Each part
 * is either the widget handed in through the options or a default built here, with custom content
 * replacing the whole stack. There is no later update path for the default parts, so a changed
 * title or label needs a new dialog.
 */
#include "dialog/app_alert_dialog.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "button/pexa_button.h"
#include "kit/kit_corners.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"

using vn::kit::KitText;

namespace {

constexpr double kSheetRadius = 20;

PexaButton* sheetButton(const QString& text, BtnType type, std::function<void()> onTap, QWidget* parent) {
  auto* button = new PexaButton({.showFocusRing = false, .height = 44, .text = text, .textColor = Qt::white,
                                 .radius = 6, .size = BtnSize::middle, .type = type, .onTap = std::move(onTap),
                                 .disabled = false},
                                parent);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setMaximumWidth(AppAlertDialog::kButtonMaxWidth);
  return button;
}

}  // namespace

AppAlertDialog::AppAlertDialog(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  // A desktop window has no bottom safe area; the inset joins the 16 pixels where one exists.
  column->setContentsMargins(_options.padding.value_or(QMargins(16, 0, 16, 16)));
  if (_options.customContent != nullptr) {
    // Ends the build: the other widget options are not placed, and cancelButton() and sureButton()
    // stay null.
    column->addWidget(_options.customContent);
    return;
  }
  column->addSpacing(20);
  if (_options.headerWidget != nullptr) {
    column->addWidget(_options.headerWidget);
  } else {
    column->addWidget(new KitText({.text = _options.title.value_or(QString()), .style = {.size = 16, .weight = QFont::Bold}},
                                  this));
    // Only the default title gets this gap; a supplied header has to bring its own space below.
    column->addSpacing(20);
  }
  if (_options.bodyWidget != nullptr) {
    column->addWidget(_options.bodyWidget);
  } else {
    column->addWidget(new KitText({.text = _options.content.value_or(QString()), .style = {.size = 14}}, this));
    column->addSpacing(8);
  }
  column->addSpacing(16);
  column->addWidget(_options.footWidget != nullptr ? _options.footWidget : buttonRow());
  if (_options.bottomExtra != nullptr) column->addWidget(_options.bottomExtra);
}

AppAlertDialog::~AppAlertDialog() = default;

QWidget* AppAlertDialog::buttonRow() {
  auto* row = new QWidget(this);
  auto* buttons = new QHBoxLayout(row);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  // The outer stretches have factor 0 against 1 for the buttons, so they grow only once the
  // buttons reach their cap. A 700-pixel row gives 320 + 10 + 320 and leaves 25 on each side; a
  // 400-pixel row gives each button 195.
  buttons->addStretch(0);
  if (_options.cancelText) {
    _cancel = sheetButton(*_options.cancelText, BtnType::general, _options.cancelCallback, row);
    buttons->addWidget(_cancel, 1);
  }
  if (_options.cancelText && _options.sureText) buttons->addSpacing(10);
  if (_options.sureText) {
    _sure = sheetButton(*_options.sureText, BtnType::primary, _options.sureCallback, row);
    buttons->addWidget(_sure, 1);
  }
  buttons->addStretch(0);
  return row;
}

void AppAlertDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  // The border lies outside the card's edge; the sheet's bottom edge cuts it off there.
  const QRectF card = QRectF(rect()).adjusted(1, 1, -1, 0);
  // The card is inset by the border's 1 pixel at the left, top and right, so a stroke outside it
  // still fits in the widget: 400 by 300 gives a card of 398 by 299.
  vn::kit::strokeOutside(painter, card, vn::kit::KitCorners::top(kSheetRadius), colors.border2, 1);
  vn::kit::fillRoundedCorners(painter, card, vn::kit::KitCorners::top(kSheetRadius), colors.bg4);
}
