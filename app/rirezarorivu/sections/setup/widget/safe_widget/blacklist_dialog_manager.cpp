#include "blacklist_dialog_manager.h"

#include <QtWidgets/QWidget>

#include "blacklist_webview_widget.h"
#include "safe_setup_models.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool& dialogOpen() {
  static bool open = false;
  return open;
}

}  // namespace

void BlacklistDialogManager::showWebviewDialog(QWidget* context, const QString& tab) {
  if (dialogOpen()) {
    if (tab.isEmpty()) {
      VNEventBus::publish(SetupBlacklistEvent(WebviewCommonEventType::loadUrl));
    } else {
      VNEventBus::publish(SetupBlacklistEvent(WebviewCommonEventType::setUrlParams, SetupBlacklistParams{tab}));
    }
    return;
  }
  if (context == nullptr) {
    VnLogger::warning(u"[blacklist_dialog_manager] [showWebviewDialog] no context"_s);
    return;
  }
  dialogOpen() = true;
  BlacklistWebviewWidget::show(context, tab);
}

bool BlacklistDialogManager::isDialogOpen() { return dialogOpen(); }

void BlacklistDialogManager::clearDialogOpen() { dialogOpen() = false; }

void BlacklistDialogManager::resetForTest() { dialogOpen() = false; }
