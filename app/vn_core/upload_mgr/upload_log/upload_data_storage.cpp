#include "upload_data_storage.h"

using namespace Qt::Literals::StringLiterals;

UploadLogRemoteProtocol UploadDataStorage::protocolFromIndex(qint64 index) {
  if (index < 0 || index > 6) return UploadLogRemoteProtocol::uploadLogProtocolUnknown;
  return static_cast<UploadLogRemoteProtocol>(index);
}

UploadLogTypeRelay UploadDataStorage::relayFromIndex(qint64 index) {
  if (index < 0 || index > 3) return UploadLogTypeRelay::uploadLogTypeP2P;
  return static_cast<UploadLogTypeRelay>(index);
}

QString UploadDataStorage::getProtocol(UploadLogRemoteProtocol protocol, UploadLogTypeRelay relay) {
  const bool p2p = relay == UploadLogTypeRelay::uploadLogTypeP2P;
  switch (protocol) {
    case UploadLogRemoteProtocol::uploadLogProtocolTcpv4:
      return u"tcpv4_forward"_s;
    case UploadLogRemoteProtocol::uploadLogProtocolTcpv6:
      return u"tcpv6_forward"_s;
    case UploadLogRemoteProtocol::uploadLogProtocolUdpv4:
      return p2p ? u"udpv4_p2p"_s : u"udpv4_forward"_s;
    case UploadLogRemoteProtocol::uploadLogProtocolUdpv6:
      return p2p ? u"udpv6_p2p"_s : u"udpv6_forward"_s;
    case UploadLogRemoteProtocol::uploadLogProtocolUdx:
      return p2p ? u"udx_p2p"_s : u"udx_forward"_s;
    case UploadLogRemoteProtocol::uploadLogProtocolQfl:
      return u"qfl_p2p"_s;
    case UploadLogRemoteProtocol::uploadLogProtocolUnknown:
      break;
  }
  return u"unknown"_s;
}

QString UploadDataStorage::getProtocol(qint64 protocolIndex, qint64 relayIndex) {
  return getProtocol(protocolFromIndex(protocolIndex), relayFromIndex(relayIndex));
}
