// The receive path of the framed link: ordering, reassembly and dispatch of the device's frames.

#include "blufi_session.h"
#include "blufi_session_p.h"

#include "vn_logger.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringList>

#include <algorithm>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

QString sequenceList(const QList<int>& sequences) {
  QStringList parts;
  for (int s : sequences) {
    parts.append(QString::number(s));
  }
  return u"["_s + parts.join(u", "_s) + u"]"_s;
}

bool isFragment(const QByteArray& frame) { return frame.size() >= 2 && (quint8(frame.at(1)) & 0x10) != 0; }

QList<QByteArray> framesOf(const QMap<int, QByteArray>& queue, const QList<int>& sequences) {
  QList<QByteArray> frames;
  frames.reserve(sequences.size());
  for (int s : sequences) frames.append(queue.value(s));
  return frames;
}

void cancelTimer(std::unique_ptr<vn::toolkit::Timer>& timer) {
  if (!timer) return;
  timer->cancel();
  timer.reset();
}

}  // namespace

void _BlufiSession::_onNotify(const QByteArray& value) {
  if (value.size() < 4) {
    return;
  }
  const int s = quint8(value.at(2));
  VnLogger::debug(u"[bt_device_manager] [_onNotify] len=%1 seq=%2"_s.arg(value.size()).arg(s));
  _recvQueue.insert(s, QByteArray(value.constData(), value.size()));
  if (!_firstArrival) {
    _firstArrival = vn::toolkit::monotonicMs();
  }
  _scheduleRecvFlush();
}

// Sequence numbers wrap from 255 to 0: the queue is read in order of distance from the number
// the device sends next, so 254, 255, 0, 1 stay in the order the device sent them.
QList<int> _BlufiSession::orderedSequences() const {
  const int base = (_lastRecvSequence + 1) % 256;
  QList<int> sequences = _recvQueue.keys();
  std::sort(sequences.begin(), sequences.end(),
            [base](int a, int b) { return (a - base + 256) % 256 < (b - base + 256) % 256; });
  return sequences;
}

std::optional<int> _BlufiSession::_completeChainEndIndex(const QList<int>& sequences, const QList<QByteArray>& frames) {
  for (qsizetype i = sequences.size() - 1; i >= 0; --i) {
    if (isFragment(frames.at(i))) {
      continue;
    }
    qsizetype j = i;
    while (j > 0 && (sequences.at(j - 1) + 1) % 256 == sequences.at(j)) {
      --j;
    }
    if (j == i) {
      continue;
    }
    bool allFragments = true;
    for (qsizetype k = j; k < i; ++k) {
      allFragments = allFragments && isFragment(frames.at(k));
    }
    if (allFragments) {
      return int(i);
    }
  }
  return std::nullopt;
}

void _BlufiSession::_scheduleRecvFlush() {
  cancelTimer(_flushTimer);
  if (_recvQueue.isEmpty()) {
    _firstArrival.reset();
    return;
  }
  const QList<int> sequences = orderedSequences();
  const QList<QByteArray> frames = framesOf(_recvQueue, sequences);
  if (_completeChainEndIndex(sequences, frames)) {
    _flushRecvQueue();
    return;
  }
  const qint64 elapsed = _firstArrival ? vn::toolkit::monotonicMs() - *_firstArrival : 0;
  if (elapsed < kMaxHoldMs) {
    _flushTimer = vn::toolkit::singleShot(std::min(kMaxHoldMs - elapsed, kRecheckMs), [this] { _flushRecvQueue(); });
  } else {
    _flushRecvQueue();
  }
}

void _BlufiSession::_flushRecvQueue() {
  cancelTimer(_flushTimer);
  if (_recvQueue.isEmpty()) {
    _firstArrival.reset();
    return;
  }
  const QList<int> sequences = orderedSequences();
  const QList<QByteArray> frames = framesOf(_recvQueue, sequences);
  std::optional<int> k = _completeChainEndIndex(sequences, frames);
  const qint64 elapsed = _firstArrival ? vn::toolkit::monotonicMs() - *_firstArrival : 0;
  if (!k) {
    if (elapsed < kMaxHoldMs) {
      VnLogger::debug(u"[bt_device_manager] [_flushRecvQueue] defer incomplete seqs=%1 elapsed=%2ms"_s
                          .arg(sequenceList(sequences))
                          .arg(elapsed));
      _flushTimer = vn::toolkit::singleShot(std::min(kMaxHoldMs - elapsed, kRecheckMs), [this] { _flushRecvQueue(); });
      return;
    }
    VnLogger::info(u"[bt_device_manager] [_flushRecvQueue] force flush after max wait seqs=%1 elapsed=%2ms"_s
                       .arg(sequenceList(sequences))
                       .arg(elapsed));
    k = int(sequences.size() - 1);
  }
  const QList<int> taken = sequences.mid(0, *k + 1);
  VnLogger::debug(u"[bt_device_manager] [_flushRecvQueue] %1 pkt(s) seqs=%2"_s.arg(taken.size()).arg(sequenceList(taken)));
  QList<QByteArray> takenFrames;
  for (int s : taken) {
    takenFrames.append(_recvQueue.take(s));
  }
  if (_recvQueue.isEmpty()) {
    _firstArrival.reset();
  } else {
    _firstArrival = vn::toolkit::monotonicMs();
  }
  for (const QByteArray& frame : takenFrames) {
    _processNotifyPacket(frame);
  }
  if (!_recvQueue.isEmpty()) {
    _scheduleRecvFlush();
  }
}

void _BlufiSession::_processNotifyPacket(const QByteArray& frame) {
  const int type = quint8(frame.at(0));
  const int kind = type & 3;
  const int subtype = (type >> 2) & 0x3F;
  const int fc = quint8(frame.at(1));
  const int s = quint8(frame.at(2));
  if (_lastRecvSequence >= 0 && s != (_lastRecvSequence + 1) % 256) {
    if (s == _lastRecvSequence) {
      return;
    }
    _partialPayload.reset();
    _partialType.reset();
  }
  _lastRecvSequence = s;
  const int n = quint8(frame.at(3));
  if (frame.size() < 4 + n + ((fc & 0x02) != 0 ? 2 : 0)) {
    return;
  }
  const QByteArray payload = frame.mid(4, n);
  if ((fc & 0x10) != 0) {
    if (payload.size() < 2) {
      return;
    }
    const QByteArray content = payload.mid(2);
    if (_partialPayload && _partialType == type) {
      _partialPayload->append(content);
    } else {
      _partialPayload = content;
      _partialType = type;
    }
    return;
  }
  QByteArray message = payload;
  if (_partialPayload) {
    if (!_partialType || *_partialType == type) {
      message = *_partialPayload + payload;
    }
    _partialPayload.reset();
    _partialType.reset();
  }
  if (kind != 1) {
    return;
  }
  if (subtype == 18) {
    if (_onError) {
      _onError(3000 + (message.isEmpty() ? -1 : int(quint8(message.at(0)))), u"device error"_s);
    }
  } else if (subtype == 19) {
    _handleCustomData(message);
  }
}

void _BlufiSession::_handleCustomData(const QByteArray& message) {
  try {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(message);
    if (decoder.hasError()) {
      throw std::runtime_error("malformed UTF-8");
    }
    VnLogger::debug(u"[bt_device_manager] [_handleCustomData] payload="_s + text);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(message, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
      throw std::runtime_error(parseError.errorString().toStdString());
    }
    if (!document.isObject()) {
      return;
    }
    const QJsonObject object = document.object();
    BlufiCustomReply reply;
    auto optionalText = [&object](const QString& key) -> std::optional<QString> {
      const QJsonValue value = object.value(key);
      if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
      }
      if (!value.isString()) {
        throw std::runtime_error(QString(u"\""_s + key + u"\" is not a text"_s).toStdString());
      }
      return value.toString();
    };
    auto optionalNumber = [&object](const QString& key) -> std::optional<double> {
      const QJsonValue value = object.value(key);
      if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
      }
      if (!value.isDouble()) {
        throw std::runtime_error(QString(u"\""_s + key + u"\" is not a number"_s).toStdString());
      }
      return value.toDouble();
    };
    reply.method = optionalText(u"method"_s);
    reply.function = optionalText(u"function"_s);
    if (const auto id = optionalNumber(u"msg_id"_s)) {
      if (!(*id >= -2147483648.0 && *id <= 2147483647.0)) {
        throw std::runtime_error("\"msg_id\" out of range");
      }
      reply.msgId = int(*id);
    }
    optionalText(u"version"_s);
    optionalNumber(u"code"_s);
    reply.data = object.contains(u"data"_s) ? object.value(u"data"_s) : QJsonValue(QJsonValue::Undefined);

    QStringList keys;
    for (const auto& [id, pending] : _pendingRequests) {
      keys.append(QString::number(id));
    }
    VnLogger::debug(u"[bt_device_manager] [_handleCustomData] method=%1 function=%2 msgId=%3 pendingKeys=[%4]"_s
                        .arg(reply.method.value_or(u"null"_s), reply.function.value_or(u"null"_s),
                             reply.msgId ? QString::number(*reply.msgId) : u"null"_s, keys.join(u", "_s)));
    if (reply.method == u"reply"_s && reply.msgId) {
      const auto found = _pendingRequests.find(*reply.msgId);
      if (found != _pendingRequests.end()) {
        const auto pending = found->second;
        _pendingRequests.erase(found);
        pending->reply = reply;
        pending->finish();
        VnLogger::debug(u"[bt_device_manager] [_handleCustomData] completed msgId=%1"_s.arg(*reply.msgId));
      }
    }
  } catch (const std::exception& error) {
    VnLogger::info(u"[bt_device_manager] [_handleCustomData] parse error: "_s + QString::fromUtf8(error.what()));
  }
}
