#include "cloud_disk_requests.h"

using namespace Qt::Literals::StringLiterals;

std::optional<QCborMap> GetCloudDiskRequest::getParams() const {
  return QCborMap{{u"_format"_s, u"json"_s}};
}

std::optional<QCborMap> GetCloudDiskTokenRequest::getParams() const {
  QCborMap params{{u"to_is_write"_s, toIsWrite}};
  if (!clientId.isEmpty()) params.insert(u"clientid"_s, clientId);
  if (!toClientId.isEmpty()) params.insert(u"to_clientid"_s, toClientId);
  if (!toFastcode.isEmpty()) params.insert(u"to_fastcode"_s, toFastcode);
  if (!toRemoteId.isEmpty()) params.insert(u"to_remoteid"_s, toRemoteId.toLongLong());
  return params;
}

UploadCloudDiskStatusRequest::UploadCloudDiskStatusRequest(QString clientId, bool isOpen,
                                                           QString remoteId, QString name)
    : _clientId(std::move(clientId)), _isOpen(isOpen), _remoteId(std::move(remoteId)), _name(std::move(name)) {}

std::optional<QCborMap> UploadCloudDiskStatusRequest::getParams() const {
  return QCborMap{{u"clientid"_s, _clientId},
                  {u"is_open"_s, _isOpen ? 1 : 0},
                  {u"config"_s, QCborMap{{u"remoteid"_s, _remoteId}, {u"name"_s, _name}}}};
}
