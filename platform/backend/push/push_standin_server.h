#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <memory>
#include <optional>
#include <utility>



namespace vn::backend {

// The stand-in push server on 127.0.0.1 (ws:// or wss://): logs each upgrade, refuses it with a
// scripted status or accepts it (with or without per-message deflate), pushes scripted frames,
// answers the control-channel requests and logs every frame it receives, decoded. Each event is
// also given to `logged` as one JSON object (upgrade headers that carry secrets as digests), which
// the stand-in program appends to its call log.
class PushStandinServer final : public QObject {
  Q_OBJECT
 public:
  using Headers = QList<std::pair<QByteArray, QByteArray>>;

  struct Upgrade {
    QByteArray requestLine;
    Headers headers;  // as received
    QByteArray header(const QByteArray& name) const;
  };
  struct Received {
    qint64 serialNumber = 0;
    int msgType = 0;
    QString dispatchTarget;
    QString sessionId;
    QByteArray body;
    QString decoded;  // one JSON line
  };
  struct OpenAnswer {
    quint64 controlId = 0;
    int keepAliveTtl = 0;
    std::optional<std::pair<int, QString>> error;  // stdCode, message: answer with errors/StdErr
  };

  explicit PushStandinServer(QObject* parent = nullptr);
  ~PushStandinServer() override;

  // TLS with the given PEM files when both are given; `port` 0 takes any free one.
  bool listen(const QString& certPem = {}, const QString& keyPem = {}, quint16 port = 0);
  QString url() const;
  quint16 port() const;

  // Refuses every upgrade with `status` and `headers` until cleared.
  void setRefusal(std::optional<std::pair<int, Headers>> refusal) { _refusal = std::move(refusal); }
  void setAcceptDeflate(bool on, bool noContextTakeover = false) { _deflate = on; _noContext = noContextTakeover; }
  void setBadAccept(bool on) { _badAccept = on; }
  void setSessionOnOpen(bool on) { _sessionOnOpen = on; }
  void setWithholdPongs(bool on) { _withholdPongs = on; }
  // Open answers are taken from this queue in order; with `holdOpenAnswers` they wait for answerOpen.
  void queueOpenAnswer(OpenAnswer answer) { _openAnswers.append(answer); }
  void setHoldOpenAnswers(bool on) { _holdOpens = on; }
  QList<qint64> heldOpens() const { return _heldOpens; }
  // Answers every close and keep-alive with this error (stdCode, message) instead of success, until
  // cleared.
  void setControlError(std::optional<std::pair<int, QString>> error) { _controlError = std::move(error); }
  void answerOpen(qint64 serialNumber, OpenAnswer answer);
  // Back to accepting every upgrade without deflate, answering opens from an empty queue; the
  // records of upgrades, frames and pings start again.
  void reset();

  void sendFrame(const QByteArray& frame, bool compress = false);
  void sendPush(const QString& description, const QByteArray& body, qint64 serialNumber = 0, int msgType = 0,
                bool compress = false);
  void sendBrokerSession(const QString& sessionId, int ttl, bool compress = false);
  void sendStdErr(qint64 serialNumber, int stdCode, const QString& message);
  void dropLink();

  bool hasClient() const { return _client != nullptr; }
  const QList<Upgrade>& upgrades() const { return _upgrades; }
  const QList<Received>& received() const { return _received; }
  int pingsReceived() const { return _pings; }
  bool deflateActive() const { return _deflateActive; }

  static QByteArray frameOf(qint64 serialNumber, int msgType, const QString& description, const QByteArray& body);

 Q_SIGNALS:
  // {"event": "upgrade"|"refused"|"received"|"sent"|"ping"|"linkClosed"|"protocolError", ...}
  void logged(const QJsonObject& entry);
  void upgraded();
  void frameReceived();
  void linkClosed();

 private:
  class Server;
  void onConnection(QTcpSocket* socket);
  void onHandshakeData(QTcpSocket* socket);
  void onFrameData();
  void handleRequest(const QByteArray& frame);
  void sendRaw(const QByteArray& wsMessage, bool compress);
  void note(const QJsonObject& entry);

  std::unique_ptr<QTcpServer> _server;
  bool _tls = false;
  QString _cert;
  QString _key;
  QPointer<QTcpSocket> _client;
  QByteArray _pending;
  struct ReaderHolder;
  std::unique_ptr<ReaderHolder> _reader;
  std::optional<std::pair<int, Headers>> _refusal;
  bool _deflate = false;
  bool _noContext = false;
  bool _badAccept = false;
  bool _sessionOnOpen = false;
  int _sessions = 0;
  bool _withholdPongs = false;
  bool _holdOpens = false;
  bool _deflateActive = false;
  QList<OpenAnswer> _openAnswers;
  QList<qint64> _heldOpens;
  std::optional<std::pair<int, QString>> _controlError;
  QList<Upgrade> _upgrades;
  QList<Received> _received;
  int _pings = 0;
};

}  // namespace vn::backend
