// The assistant's reminder card over the remote screen: one card for the view model's current
// reminder, built when the reminder changes and placed at the bottom right of the session area.
#include <QtCore/QPointer>

#include "app_localizations.h"
#include "l10n.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_widget.h"
#include "subview/smartz_auto_remind_popup.h"

using namespace Qt::Literals::StringLiterals;

// Swaps the card when the reminder type changes: the old card is dropped, the options are filled
// for the new type, and the new card is placed before it is shown. It can be called on every
// rebuild, since it returns early while the right card stands.
void RemoteDesktopWidget::_buildSmartZAutoReminderWidget() {
  using Type = RemoteDesktopVM::SmartZAutoReminderType;
  RemoteDesktopVM& vm = *_viewModel;
  // The type is kept as an int because the header only forward-declares RemoteDesktopVM and so
  // cannot name its nested enum.
  const int type = int(vm.smartZReminderType);
  // An unchanged type is skipped only while its card is alive or when there is nothing to show; a
  // card that was destroyed meanwhile is built again.
  if (type == _smartZShownType && (_smartZPopup || vm.smartZReminderType == Type::none)) return;
  _smartZShownType = type;
  // The card may be the sender of the tap that removed it: it goes once that tap is done.
  if (_smartZPopup) {
    _smartZPopup->hide();
    _smartZPopup->deleteLater();
  }
  _smartZPopup = nullptr;
  // Without a session area the type is already recorded, but the empty card pointer lets the next
  // call past the check above, so the card is still built later.
  if (vm.smartZReminderType == Type::none || _sessionArea == nullptr) return;
  const AppLocalizations& texts = l10n();
  std::weak_ptr<RemoteDesktopVM> weak = _viewModel;
  // Turns a view model method into a button callback. The weak pointer keeps the card from holding
  // the view model alive, and a tap after disposal does nothing.
  const auto act = [weak](void (RemoteDesktopVM::*action)()) {
    return [weak, action] {
      if (const auto self = weak.lock(); self && !self->isDisposed) (self.get()->*action)();
    };
  };
  const auto remove = [weak] {
    if (const auto self = weak.lock(); self && !self->isDisposed) self->removeSmartZ();
  };
  SmartZAutoRemindPopup::Options options;
  options.title = texts.rdMenuDesktopSmartZTitle();
  options.onClose = remove;
  options.cancelText = texts.rdmenuDesktopSmartZButton2();
  options.confirmText = texts.rdmenuDesktopSmartZButton1();
  switch (vm.smartZReminderType) {
    case Type::smooth:
      options.message = texts.rdMenuDesktopSmartZImproveFluencyContent();
      options.onConfirm = act(&RemoteDesktopVM::confirmSmartZImproveFluency);
      break;
    case Type::improvePerformance:
      options.message = texts.rdmenuDesktopSmartZImprovePerformaceContent();
      options.onConfirm = act(&RemoteDesktopVM::confirmSmartZImprovePerformance);
      break;
    // This reminder is a notice with nothing to carry out, so its single button removes the card
    // just as closing does.
    case Type::cpuHigh:
      options.message = texts.rdmenuDesktopSmartZCpuHightContent();
      options.showCancel = false;
      options.confirmText = texts.allRight();
      options.onConfirm = remove;
      break;
    case Type::privacyScreen:
      options.message = texts.rdmenuDesktopSmartZPrivacyScreenContent();
      options.onConfirm = act(&RemoteDesktopVM::confirmSmartZPrivacyScreen);
      break;
    case Type::openPlaysound:
      options.message = texts.rdmenuDesktopSmartZPlaySoundContent();
      options.onConfirm = act(&RemoteDesktopVM::confirmSmartZPlaySound);
      break;
    // The text and picture come from the view model instead of the translations, and confirming
    // just removes the card.
    case Type::result:
      options.message = vm.smartZReminderText;
      options.picturePath = vm.smartZResultImage;
      options.showCancel = false;
      options.confirmText = texts.rdmenuDesktopSmartZButton3();
      options.onConfirm = remove;
      break;
    case Type::detectblackborder:
      options.message = texts.rdmenuDesktopSmartZDetectBlackBorder();
      options.secondText = vm.smartZReminderText;
      options.onConfirm = act(&RemoteDesktopVM::confirmSmartZDetectBlackBorder);
      break;
    case Type::none:
      return;
  }
  _smartZPopup = new SmartZAutoRemindPopup(std::move(options), _sessionArea);
  // Geometry is set before show(), so the card does not flash at a default position; raise() then
  // puts it above its siblings in the session area.
  _layoutSmartZAutoReminderWidget();
  _smartZPopup->show();
  _smartZPopup->raise();
}

void RemoteDesktopWidget::_layoutSmartZAutoReminderWidget() {
  // The QPointer is null once the card has been deleted, so a layout pass without a card does
  // nothing.
  if (!_smartZPopup || _sessionArea == nullptr) return;
  _smartZPopup->setGeometry(_smartZPopup->placeIn(_sessionArea->size()));
}
