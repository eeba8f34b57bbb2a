/*
 * Opens the registration guide through functions supplied by a host and keeps a second one from
 * opening until the first reports that it has closed. Until a host is set, default functions only
 * log.
 */
#include "register_guide_dialog_manager.h"

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

RegisterGuideDialogManager::RegisterGuideDialogManager() { resetForTest(); }

RegisterGuideDialogManager& RegisterGuideDialogManager::share() {
  static RegisterGuideDialogManager manager;
  return manager;
}

void RegisterGuideDialogManager::setHost(Host host) { _host = std::move(host); }

void RegisterGuideDialogManager::resetForTest() {
  _isShowing = false;
  _host.bringToFront = [] {};
  _host.rootContext = []() -> QWidget* { return nullptr; };
  _host.openGuide = [](QWidget*, std::function<void()> onClosed) {
    VnLogger::info(u"[register_guide_dialog_manager] [showWebviewDialog] no guide page in this build"_s);
    onClosed();
  };
}

void RegisterGuideDialogManager::showWebviewDialog() {
  // Comes before the check, so asking again while the guide is open still raises the window.
  if (_host.bringToFront) _host.bringToFront();
  if (_isShowing) return;
  QWidget* root = _host.rootContext ? _host.rootContext() : nullptr;
  if (root == nullptr || !_host.openGuide) return;
  // Set before the call, because a host may report closing at once, as the default does; set
  // afterwards, the flag would stay true and block later guides.
  _isShowing = true;
  _host.openGuide(root, [this] { _isShowing = false; });
}
