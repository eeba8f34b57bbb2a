#include "ctrl_status_bar_startup.h"

#include <QtCore/QString>

#include <exception>

#include "channel_mgr_utils.h"
#include "control_utils.h"
#include "ctrl_status_bar_list.h"
#include "extend_screen_model.h"
#include "home.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

void installCtrlStatusBar() {
  HomeWidget::setCtrlStatusBarBuilder(
      [](HomeWidget&, QWidget* parent) -> QWidget* { return new CtrlStatusBarList(HomeData::dataList(), parent); });
  ChannelMgrUtils::ports().onCloseSpecialConnect = [](const QString& clientId) {
    ControlUtils::closeSpecialConnectAction(clientId);
  };
  // Ending the extended screen hangs its connection up as the controllers' list does, so a stop
  // of a connection the service no longer lists closes the controlled-side windows too.
  ExtendScreenModelServices& extendScreen = ExtendScreenModel::share().services();
  if (!extendScreen.hangUpDisconnectAction) {
    extendScreen.hangUpDisconnectAction = [](qint64 index) {
      [](qint64 which) -> QCoro::Task<> {
        try {
          co_await ControlUtils::hangUpDisconnectAction(which);
        } catch (const std::exception& error) {
          VnLogger::debug(u"[ctrl_status_bar_startup] [hangUpDisconnectAction] "_s + QString::fromUtf8(error.what()));
        }
      }(index);
    };
  }
}

}  // namespace vn::app
