#include "web_socket_message_parse.h"

#include <QtCore/QDebug>
#include <QtCore/QtEndian>

#include "frame_dto.pb.h"
#include "proto_enums.h"
#include "std_error.pb.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kHeadSize = 14;
constexpr qsizetype kFlexHeadSize = 18;

template <typename T>
T readBig(const QByteArray& bytes, qsizetype offset) {
  return qFromBigEndian<T>(bytes.constData() + offset);
}

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void WebSocketMessageParse::parseMessage(const QByteArray& message) {
  if (message.size() < kHeadSize) return;
  const qint64 serialNumber = readBig<qint64>(message, 0);
  const int msgType = static_cast<qint8>(message[8]);
  const int codeControl = static_cast<qint8>(message[9]);
  const qint32 make = readBig<qint32>(message, 10);
  qDebug().noquote() << (u"dataHandler serialNumber %1 msgType %2codeControl %3 make %4 length %5"_s.arg(serialNumber)
                             .arg(msgType).arg(codeControl).arg(make).arg(message.size()));
  qsizetype payloadStart = kHeadSize;
  if (make == 1) {
    if (message.size() < kFlexHeadSize) throw PushFrameError("frame too short for its flexible header");
    const qint32 n = readBig<qint32>(message, 14);
    if (n < 0 || n > message.size() - kFlexHeadSize) throw PushFrameError("flexible header length out of range");
    dto::FlexibleHeader header;
    if (!header.ParseFromArray(message.constData() + kFlexHeadSize, n)) throw PushFrameError("flexible header does not decode");
    qDebug().noquote() << (u"flexibleHeaderOffset %1 dispatchTarget %2 sessionid: %3  payloadOffSet : %4"_s.arg(n + 4)
                               .arg(fromStd(header.dispatchtarget()), fromStd(header.sessionid())).arg(n + kFlexHeadSize));
    payloadStart = kFlexHeadSize + n;
  }
  dto::Payload payload;
  if (!payload.ParseFromArray(message.constData() + payloadStart, static_cast<int>(message.size() - payloadStart)))
    throw PushFrameError("payload does not decode");
  const QString description = fromStd(payload.md().description());
  qDebug().noquote() << (u"payloadDataSize  desc %1 dataType %2 "_s.arg(
      description, fromStd(dto::DataType_Name(vn::proto::dataTypeOf(payload.md())))));
  const std::string& body = payload.body();
  if (description == u"broker/Session") {
    dto::Session session;
    if (!session.ParseFromString(body)) throw PushFrameError("Session does not decode");
    qDebug().noquote() << (u"sessionid %1 ttl %2"_s.arg(fromStd(session.sessionid())).arg(session.ttl()));
    if (auto l = _listener.lock()) l->dispatchBrokerSession(serialNumber, fromStd(session.sessionid()), session.ttl());
  } else if (description == u"errors/StdErr") {
    errors::StdError error;
    if (!error.ParseFromString(body)) throw PushFrameError("StdError does not decode");
    qDebug().noquote() << (u"error code %1 message %2"_s.arg(error.stdcode()).arg(fromStd(error.message())));
    if (auto l = _listener.lock()) l->dispatchLoginError(serialNumber, error.stdcode(), fromStd(error.message()));
  } else {
    qDebug().noquote() << (u"serialNumber %1 description %2 msgType %3 "_s.arg(serialNumber).arg(description).arg(msgType));
    if (auto l = _listener.lock())
      l->dispatchMessage(serialNumber, description, msgType, QByteArray(body.data(), static_cast<qsizetype>(body.size())));
  }
}
