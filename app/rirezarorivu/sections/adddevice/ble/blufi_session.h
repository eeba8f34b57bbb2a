#pragma once

#include "ble_client.h"
#include "time_source.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

// A failure of the framed link that the caller can tell apart: the link's state forbids the call,
// or the device did not answer in time.
class BlufiStateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class BlufiTimeoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One JSON message of the device.
struct BlufiCustomReply {
  std::optional<QString> method;
  std::optional<QString> function;
  std::optional<int> msgId;
  QJsonValue data = QJsonValue(QJsonValue::Undefined);  // undefined: no "data"
};

// An ordered parameter object: the device reads the members in the order they are sent.
using BlufiParams = QList<QPair<QString, QJsonValue>>;

// One framed link to one device: connects, finds the write (ff01) and notify (ff02)
// characteristics, cuts requests into frames of at most postPackageLimit bytes, puts the device's
// frames back in order (the sequence number wraps from 255 to 0), reassembles fragments and
// matches JSON replies to the requests waiting for them.
//
// created -> preparing (connectAndPrepare) -> prepared -> closed; a connect time-out or missing
// characteristics end preparing without preparing. Owned by BTDeviceManager alone.
class _BlufiSession final : public QObject {
  Q_OBJECT

 public:
  using ErrorCallback = std::function<void(int code, const QString& message)>;
  using ReadyCallback =
      std::function<void(bool ok, const QString& serviceId, const QString& writeId, const QString& notifyId)>;

  static constexpr int kTypeCustomData = 0x4D;
  static constexpr qint64 kReplyTimeoutMs = 30'000;
  static constexpr qint64 kMaxHoldMs = 500;
  static constexpr qint64 kRecheckMs = 100;
  static constexpr qint64 kFragmentGapMs = 10;

  _BlufiSession(vn::platform::BleClient& client, vn::platform::BleDevice device, ErrorCallback onError,
                ReadyCallback onReady);
  ~_BlufiSession() override;

  QCoro::Task<void> connectAndPrepare(qint64 timeoutMs);
  QCoro::Task<BlufiCustomReply> requestCustom(QString function, BlufiParams params);
  QCoro::Task<void> close();

  int postPackageLimit = 20;
  bool prepared() const { return _prepared; }
  int sendSequence() const { return _sendSequence; }
  int lastRecvSequence() const { return _lastRecvSequence; }
  QList<int> pendingMessageIds() const;

  // Sends one message, cut into fragments when it does not fit one packet (public for the frame tests).
  QCoro::Task<void> _post(QByteArray content);

  // The receive path, public for the frame tests and the fuzz harness.
  void _onNotify(const QByteArray& value);
  void _flushRecvQueue();
  // Sets the state a device link has after connectAndPrepare, without a device (tests, fuzzing).
  void prepareForTest(const QString& serviceId, const QString& writeId, bool withoutResponse, int limit);

  static QByteArray _buildPacket(const QByteArray& content, bool fragment, int sequence, int type);
  // The position of the last complete multi-frame message in `frames` (in processing order).
  static std::optional<int> _completeChainEndIndex(const QList<int>& sequences, const QList<QByteArray>& frames);
  // The JSON text of a request, keys in the device's order.
  static QByteArray requestText(const QString& function, int msgId, const BlufiParams& params);

  Q_DISABLE_COPY_MOVE(_BlufiSession)

 // A request waiting for its reply (public for the awaiter of the source file).
  struct Pending;

 private:

  int _nextMsgId();
  QCoro::Task<void> _postRaw(int type, QByteArray content, bool fragment);
  void _scheduleRecvFlush();
  void _processNotifyPacket(const QByteArray& frame);
  void _handleCustomData(const QByteArray& message);
  QList<int> orderedSequences() const;
  void failPending(const QString& message);
  void unsubscribe();

  vn::platform::BleClient& _client;
  vn::platform::BleDevice _device;
  ErrorCallback _onError;
  ReadyCallback _onReady;
  QString _serviceId;
  QString _writeId;
  QString _notifyId;
  bool _writeWithoutResponse = false;
  QMetaObject::Connection _notifySubscription;
  QMetaObject::Connection _notifyErrorSubscription;
  int _sendSequence = -1;
  int _lastRecvSequence = -1;
  std::optional<QByteArray> _partialPayload;
  std::optional<int> _partialType;
  bool _prepared = false;
  QMap<int, QByteArray> _recvQueue;
  std::unique_ptr<vn::toolkit::Timer> _flushTimer;
  std::optional<qint64> _firstArrival;
  int _msgIdCounter = 1;
  std::map<int, std::shared_ptr<Pending>> _pendingRequests;
};
