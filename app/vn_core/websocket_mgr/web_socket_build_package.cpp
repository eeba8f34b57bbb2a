#include "web_socket_build_package.h"

#include <QtCore/QtEndian>

#include "frame_dto.pb.h"

WebSocketBuildPackage& WebSocketBuildPackage::share() {
  static WebSocketBuildPackage instance;
  return instance;
}

QByteArray WebSocketBuildPackage::buildRpcMessage(qint64 serialNumber, const QString& sessionId,
                                                  const QString& dispatchTarget, const QByteArray& body) const {
  dto::FlexibleHeader header;
  header.set_dispatchtarget(dispatchTarget.toStdString());
  header.set_sessionid(sessionId.toStdString());
  dto::Payload payload;
  payload.mutable_md()->set_datatype(dto::PROTOBUF);
  payload.mutable_md()->set_description(std::string());
  payload.mutable_md()->set_errorcode(0);
  payload.set_body(body.toStdString());
  const std::string headerBytes = header.SerializeAsString();
  const std::string payloadBytes = payload.SerializeAsString();

  QByteArray frame(18, '\0');
  qToBigEndian<qint64>(serialNumber, frame.data());
  frame[8] = 1;
  frame[9] = 0;
  qToBigEndian<qint32>(1, frame.data() + 10);
  qToBigEndian<qint32>(static_cast<qint32>(headerBytes.size()), frame.data() + 14);
  frame.append(headerBytes.data(), static_cast<qsizetype>(headerBytes.size()));
  frame.append(payloadBytes.data(), static_cast<qsizetype>(payloadBytes.size()));
  return frame;
}
