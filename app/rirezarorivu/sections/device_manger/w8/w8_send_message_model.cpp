/*
 * Sends news from this engine to other windows: the device info to the main window, where
 * W8DeviceDetection::onDevInfoChanged() receives it, and a new video title to the control view.
 * Both read shared singletons and hold no state of their own.
 */
#include "w8_send_message_model.h"

#include <QtCore/QCborMap>

#include <exception>
#include <utility>

#include "app_window_manager.h"
#include "multi_window.h"
#include "vn_logger.h"
#include "w8_desktop_vm.h"
#include "w8_dev_info.h"
#include "w8_widget_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace w8_send_message_model {

QCoro::Task<> sendW8DeviceInfoToMain() {
  const W8DevInfo& info = W8DevInfo::share();
  // An empty serial number means the device has not been read yet, so nothing is sent and the main
  // window keeps its values.
  if (info.sn.isEmpty()) co_return;
  // The main window keeps this text as its video quality and writes no "in" record while it is
  // empty.
  const QString quality =
      W8DesktopVM::share().videoQualityType == VideoQualityType::quality_1080 ? u"1080"_s : u"720"_s;
  const QCborMap payload{{u"name"_s, info.deviceName},
                         {u"sn"_s, info.sn},
                         {u"hdmin_status"_s, info.hdmiStatus},
                         {u"version"_s, info.hwVersion},
                         {u"video_quality"_s, quality}};
  auto send = AppWindowManager::share().sendMessageToMain(u"w8MsgDevInfoChanged"_s, payload);
  co_await std::move(send);
}

QCoro::Task<bool> sendVideoTitleChangedToControlView(QString title) {
  auto lookUp = W8WidgetMgr::share().getW8ControlViewId();
  const QString id = co_await std::move(lookUp);
  if (id == u"0"_s || id == u"-1"_s || id.isEmpty()) co_return false;
  if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
    // This step is awaited, so a failure here reaches the caller, unlike one in the message below.
    auto setTitle = vn::toolkit::WindowController(*host, id.toLongLong()).setTitle(title);
    co_await std::move(setTitle);
  }
  // Told without waiting: the control view answers nothing the float window needs.
  [](QString target, QString name) -> QCoro::Task<> {
    try {
      auto tell = AppWindowManager::share().sendMessageToSub(u"w8MsgVideoTitleChanged"_s, target,
                                                             QCborMap{{u"title_name"_s, name}});
      co_await std::move(tell);
    } catch (const std::exception& error) {
      VnLogger::error(u"[w8_send_message_model] [sendVideoTitleChangedToControlView] failed"_s, error);
    }
  }(id, title);
  // True means a control view id was found, not that the message arrived.
  co_return true;
}

}  // namespace w8_send_message_model
