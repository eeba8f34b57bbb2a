#pragma once

#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <memory>

#include "json_line_log.h"
#include "w8_box.h"

class QLocalServer;
class QLocalSocket;

namespace vn::w8_box {

// Serves one W8Box on a Unix-domain socket, one JSON object per line each way:
// {"id", "method", "arguments"} for an operation, {"id", "control", "arguments"} for a control
// command; the answer is {"id", "result"} or {"id", "error"}. Every operation is written to the
// call log as {"method", "arguments", "result"|"error"} before it is answered.
class W8BoxServer final : public QObject {
 public:
  explicit W8BoxServer(QObject* parent = nullptr);
  ~W8BoxServer() override;

  // Removes a stale socket file first; false when the socket cannot be served.
  bool listen(const QString& socketPath, const QString& callLogPath);
  W8Box& box() { return _box; }
  // How often the bound texture gets a frame (33 ms, about 30 a second; 0: at every loop turn).
  void setFrameIntervalMs(int ms) { _frameTimer.setInterval(ms); }

  Q_DISABLE_COPY_MOVE(W8BoxServer)

 private:
  void serve(QLocalSocket* socket);
  void answerLine(QLocalSocket* socket, const QByteArray& line);
  // After "bindTexture": frames of the opened size in a shared file beside the socket, each told
  // to the binding connection as {"event": "frame", "seq", "path", "width", "height", "stride"}.
  void startFrames(QLocalSocket* socket);
  void sendFrame();

  W8Box _box;
  std::unique_ptr<QLocalServer> _server;
  vn::service_standin::JsonLineLog _log;
  QString _framePath;
  QFile _frameFile;
  uchar* _frames = nullptr;
  qint64 _frameBytes = 0;
  qint64 _seq = 0;
  QPointer<QLocalSocket> _frameSink;
  QTimer _frameTimer;
};

}  // namespace vn::w8_box
