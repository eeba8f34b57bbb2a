#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtNetwork/QTcpSocket>

#include <functional>

namespace vn::backend {

// One parsed HTTP/1.1 request.
struct StandinRequest {
  QString method;
  QString target;  // path and query as sent
  QString path;
  QString query;
  QList<std::pair<QString, QString>> headers;  // names in lower case
  QByteArray body;

  QString header(const QString& lowerName) const;
};

// The answer to give, or `close` to drop the connection without one.
struct StandinAnswer {
  int status = 200;
  QList<std::pair<QString, QString>> headers;
  QByteArray body;
  int delayMs = 0;
  bool close = false;
  // Sent in one chunk under "Transfer-Encoding: chunked": the client learns no length.
  bool chunked = false;
};

// Reads requests from one accepted socket (plain or TLS), one after another on a kept-alive
// connection, hands each to `handler` and writes its answer. Bad requests get 400 and a close.
class StandinHttpConnection final : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<StandinAnswer(const StandinRequest&)>;

  StandinHttpConnection(QTcpSocket* socket, Handler handler, QObject* parent = nullptr);

 private:
  void onReadyRead();
  bool parseOne();
  void answer(const StandinAnswer& answer);
  void writeAnswer(const StandinAnswer& answer);

  QPointer<QTcpSocket> _socket;
  Handler _handler;
  QByteArray _buffer;
  bool _busy = false;  // an answer is delayed; later requests wait in the buffer
};

}  // namespace vn::backend
