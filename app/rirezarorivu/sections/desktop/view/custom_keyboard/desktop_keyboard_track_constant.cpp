#include "desktop_keyboard_track_constant.h"

#include <exception>

#include "remote_desktop_vm_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

void sendCustomKeyboardTrackEvent(const QString& action, const QString& value) {
  try {
    RemoteDesktopVMServices::instance().sendDataAnalysisEvent(QString::fromUtf16(kCustomKeyboardTrackPage), action,
                                                              value);
  } catch (const std::exception& error) {
    VnLogger::error(u"[desktop_keyboard_track_constant] [sendCustomKeyboardTrackEvent] Error: "_s +
                    QString::fromUtf8(error.what()));
  }
}
