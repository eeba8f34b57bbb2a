#pragma once

#include <QtCore/QByteArrayList>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>

class QLocalSocket;

namespace vn::backend {

// One line-command connection to the push stand-in's control socket, kept open so that commands
// reach the push server in the order they were sent. A push server that is gone costs nothing but
// the dropped lines: the simulated devices keep working without their pushes.
class HardwarePushLink final : public QObject {
 public:
  explicit HardwarePushLink(QString socketPath, QObject* parent = nullptr);
  ~HardwarePushLink() override;

  bool enabled() const { return !_path.isEmpty(); }
  void send(const QJsonObject& command);

 private:
  void connectIfNeeded();
  void flush();

  QString _path;
  QLocalSocket* _socket = nullptr;
  QByteArrayList _pending;
};

}  // namespace vn::backend
