#include "tray/system_tray_recorder.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QCoro::Task<> SystemTrayRecorder::setIcon(QString path) {
  if (_iconFails) throw TrayError(u"no picture in "_s + path);
  _icon = path;
  _iconHistory.append(path);
  _destroyed = false;
  co_return;
}

QCoro::Task<> SystemTrayRecorder::setToolTip(QString text) {
  _toolTip = text;
  co_return;
}

QCoro::Task<QList<TrayMenuItem>> SystemTrayRecorder::setContextMenu(QList<TrayMenuItem> items) {
  for (TrayMenuItem& item : items) item.id = QString::number(_nextId++);
  _menu = items;
  ++_menuBuilds;
  co_return items;
}

QCoro::Task<> SystemTrayRecorder::popUpContextMenu() {
  ++_popUps;
  co_return;
}

QCoro::Task<> SystemTrayRecorder::destroy() {
  _destroyed = true;
  co_return;
}

QStringList SystemTrayRecorder::menuKeys() const {
  QStringList keys;
  for (const TrayMenuItem& item : _menu) keys.append(item.isSeparator() ? u"separator"_s : item.key);
  return keys;
}

bool SystemTrayRecorder::clickItem(const QString& key) {
  for (const TrayMenuItem& item : _menu) {
    if (!item.isSeparator() && item.key == key) {
      notifyItemClick(item);
      return true;
    }
  }
  return false;
}

}  // namespace vn::platform
