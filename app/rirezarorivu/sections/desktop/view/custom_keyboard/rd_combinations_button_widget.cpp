/*
 * Switches the view model's combination mode from one pill and paints the pill to match. A tap
 * flips the mode in the view model, restyles the button from it and then passes the new state to
 * the owner's callback. The view model is held weakly, so a tap after its end does nothing.
 */
#include "rd_combinations_button_widget.h"

#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "l10n.h"
#include "rd_backdrop_filter_wrapper_widget.h"
#include "rd_keyboard_bar_button_p.h"
#include "rd_keyboard_panel_look.h"
#include "remote_desktop_vm.h"

namespace look = rd_keyboard_panel_look;

RdCombinationsButtonWidget::RdCombinationsButtonWidget(std::shared_ptr<RemoteDesktopVM> viewModel,
                                                       std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), _viewModel(viewModel), _onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("rdCombinationsButton"));
  setFixedSize(100, 32);
  _button = new RdKeyboardBarButton({.size = QSize(100, 32)});
  auto* frame = new RdBackdropFilterWrapperWidget(_button, {.borderRadius = 16, .color = look::blackAt(0.2)}, this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(frame);
  _button->onTap = [this] {
    const auto vm = _viewModel.lock();
    if (!vm) return;
    // Taken before the setter changes the mode, so the callback below reports the state that was
    // asked for.
    const bool on = !vm->isCombinationsModeEnabled;
    vm->setIsCombinationsModeEnabled(on);
    refresh();
    if (_onChanged) _onChanged(on);
  };
  refresh();
}

RdCombinationsButtonWidget::~RdCombinationsButtonWidget() = default;

void RdCombinationsButtonWidget::refresh() {
  const auto vm = _viewModel.lock();
  // An expired view model counts as off, which gives the faint white border and no fill.
  const bool on = vm && vm->isCombinationsModeEnabled;
  RdKeyboardBarButton::Look style{.size = QSize(100, 32), .radius = 16, .text = getLocalizations(this).customKeyboardCombinationMode()};
  if (on) {
    style.fill = QColor::fromRgba(look::kCombinationOnFill);
    style.border = QColor::fromRgba(look::kSelectedKeyColor);
  } else {
    style.border = look::whiteAt(0.2);
  }
  _button->setLook(style);
}
