#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The float window's two senders of the box's window messages.
namespace w8_send_message_model {

// "w8MsgDevInfoChanged" to the main window with name, sn, hdmin_status, version and video_quality
// ("1080" or "720" from this engine's W8DesktopVM); nothing while the serial number is unknown.
QCoro::Task<> sendW8DeviceInfoToMain();

// Sets the control view's title and tells it "w8MsgVideoTitleChanged"; false when the control
// view does not exist ("0" or "-1").
QCoro::Task<bool> sendVideoTitleChangedToControlView(QString title);

}  // namespace w8_send_message_model
