#pragma once

#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtGui/QImage>

#include <memory>
#include <mutex>

#include "json_line_log.h"
#include "w8_box.h"

class QLocalServer;
class QLocalSocket;

namespace vn::core_standin {
class LiveCapture;
class LiveInput;
}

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
  // Frames drawn from the remote display so far (the rest were the pattern).
  qint64 displayFrames() const { return _displayFrames; }
  // Pointer and key operations injected on the remote display so far.
  qint64 injectedInputs() const { return _injected; }

  Q_DISABLE_COPY_MOVE(W8BoxServer)

 private:
  void serve(QLocalSocket* socket);
  void answerLine(QLocalSocket* socket, const QByteArray& line);
  // After "bindTexture": frames of the opened size in a shared file beside the socket, each told
  // to every binding connection (one per window engine) as {"event": "frame", "seq", "path",
  // "width", "height", "stride"}.
  void startFrames(QLocalSocket* socket);
  void sendFrame();
  void drawPattern(int width, int height, qint64 stride);
  // The remote display's latest picture scaled onto the frame; false while there is none (no
  // display named in the environment, or it went away), so the pattern is drawn instead.
  bool drawDisplay(int width, int height, qint64 stride);
  // The computer on the box gets the pointer and the keys: XTest on the remote display, positions
  // 0..32767 across its pixels. Nothing without a display.
  void inject(const QString& method, const QJsonObject& arguments);
  // Keys still held when the box is unplugged go up, as the box's USB keyboard leaving would.
  void releaseHeldKeys();

  W8Box _box;
  std::unique_ptr<QLocalServer> _server;
  vn::service_standin::JsonLineLog _log;
  QString _framePath;
  QFile _frameFile;
  uchar* _frames = nullptr;
  qint64 _frameBytes = 0;
  qint64 _seq = 0;
  QList<QPointer<QLocalSocket>> _frameSinks;
  QTimer _frameTimer;
  qint64 _displayFrames = 0;
  qint64 _injected = 0;

  // The remote display's capture, started with the first display frame; its thread keeps the
  // latest picture here.
  std::unique_ptr<vn::core_standin::LiveCapture> _capture;
  bool _captureTried = false;
  std::mutex _latestLock;
  QImage _latest;
  bool _captureLost = false;
  std::unique_ptr<vn::core_standin::LiveInput> _input;
  bool _inputTried = false;
  QList<int> _heldKeys;
};

}  // namespace vn::w8_box
