#include "ctrl_status_bar_startup.h"

#include <QtCore/QString>

#include <exception>

#include "channel_mgr_utils.h"
#include "control_utils.h"
#include "ctrl_status_bar_list.h"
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
}

}  // namespace vn::app
