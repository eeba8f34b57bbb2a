// The session widget's overlays: the split-screen guide, the whiteboard layer, the macOS desktop
// buttons and the local input-method field over the remote screen.

#include <QtCore/QVariant>

#include "rd_white_board_session_adapter.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_widget.h"
#include "subview/rd_mac_os_desktop_switch_buttons.h"
#include "subview/rd_ohos_text_input_widget.h"
#include "subview/rd_split_screen_guide_widget.h"
#include "subview/white_board_dc_widget.h"
#include "subview/white_board_dlg.h"
#include "system_type.h"

using namespace Qt::Literals::StringLiterals;

void RemoteDesktopWidget::buildOverlayLayers() {
  _whiteBoardSession = std::make_unique<RdWhiteBoardSessionAdapter>(_viewModel);
  std::weak_ptr<RemoteDesktopVM> weak = _viewModel;
  MacOsDesktopSwitchButtons::Options mac;
  mac.isMacHost = [weak] {
    const auto vm = weak.lock();
    return vm && vm->expressPlatform() == SystemType::macos;
  };
  mac.onSwitch = [weak](bool left) {
    const auto vm = weak.lock();
    if (!vm || vm->isDisposed) return;
    QCoro::Task<> sending = vm->sendMacShortcutKeys(left ? BubbleShortcutKeysType::shortcutSwitchDesktopLeft
                                                         : BubbleShortcutKeysType::shortcutSwitchDesktopRight);
  };
  _macOsButtons = new MacOsDesktopSwitchButtons(std::move(mac), _sessionArea);
}

void RemoteDesktopWidget::rebuildOverlayLayers() {
  RemoteDesktopVM& vm = *_viewModel;
  // The guide asks once, over everything else.
  if (vm.isSplitScreenGuideShown && !_splitScreenGuide) {
    std::weak_ptr<RemoteDesktopVM> weak = _viewModel;
    _splitScreenGuide = new RdSplitScreenGuideWidget(
        [weak](bool isSplit) {
          const auto held = weak.lock();
          if (!held || held->isDisposed) return;
          held->onSplitScreenGuideSelect(isSplit);
        },
        _sessionArea);
    _splitScreenGuide->show();
  } else if (!vm.isSplitScreenGuideShown && _splitScreenGuide) {
    _splitScreenGuide->deleteLater();
    _splitScreenGuide = nullptr;
  }
  // Each showing, and each change of the channel, gets a fresh layer and so a fresh panel.
  const bool whiteBoard = vm.isShowWhiteBoard;
  if (_whiteBoardLayer && (!whiteBoard || _whiteBoardChannel != vm.channelId)) {
    // Later: the click that closed it may still be running in it.
    _whiteBoardLayer->hide();
    _whiteBoardLayer->deleteLater();
    _whiteBoardLayer = nullptr;
  }
  if (whiteBoard && !_whiteBoardLayer) {
    _whiteBoardChannel = vm.channelId;
    _whiteBoardLayer = new WhiteBoardDcWidget(*_whiteBoardSession, _sessionArea);
    _whiteBoardLayer->show();
  } else if (_whiteBoardLayer) {
    _whiteBoardLayer->onSessionChanged();
  }
  if (_macOsButtons) _macOsButtons->refresh();
  _buildAutoUnlockBottomWidget();
  // Typing through the local input method: the hidden field takes the keys instead of the view.
  const bool localIme = vm.pluginType == PluginType::desktop && vm.enableControl && vm.useLocalImeTextInput();
  if (localIme && !_localImeField) {
    _localImeField = new RdOhosTextInputWidget(_viewModel, _sessionArea);
    _localImeField->show();
    _localImeField->raise();
  } else if (!localIme && _localImeField) {
    _localImeField->hide();
    _localImeField->deleteLater();
    _localImeField = nullptr;
  }
}

void RemoteDesktopWidget::layoutOverlayLayers() {
  if (_sessionArea == nullptr) return;
  const QRect area = _sessionArea->rect();
  if (_macOsButtons) {
    _macOsButtons->setGeometry(area);
    _macOsButtons->raise();
  }
  if (_whiteBoardLayer) {
    _whiteBoardLayer->setGeometry(area);
    _whiteBoardLayer->raise();
  }
  if (_splitScreenGuide) {
    _splitScreenGuide->setGeometry(area);
    _splitScreenGuide->raise();
  }
  if (_localImeField) _localImeField->raise();
  if (_autoUnlockTip) {
    const QSize size = _autoUnlockTip->sizeHint();
    // Just above the remote view's lower edge.
    _autoUnlockTip->setGeometry((area.width() - size.width()) / 2, area.height() - size.height() - 16, size.width(),
                                size.height());
    _autoUnlockTip->raise();
  }
}

void RemoteDesktopWidget::_buildAutoUnlockBottomWidget() {
  const AutoUnlockType type = _viewModel->autoUnlockType;
  if (int(type) == _autoUnlockTipState) return;
  _autoUnlockTipState = int(type);
  if (_autoUnlockTip) {
    // Later: the tap that changed the state may still be running in it.
    _autoUnlockTip->hide();
    _autoUnlockTip->deleteLater();
    _autoUnlockTip = nullptr;
  }
  if (type == AutoUnlockType::none || type == AutoUnlockType::unlockSuccess) return;
  _autoUnlockTip = _viewModel->showAutoUnlockWidget(_sessionArea);
  if (_autoUnlockTip) {
    _autoUnlockTip->show();
    layoutOverlayLayers();
  }
}
