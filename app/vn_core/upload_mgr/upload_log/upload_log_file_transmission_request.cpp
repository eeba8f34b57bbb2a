#include "upload_log_file_transmission_request.h"

#include "upload_log_hosts.h"

using namespace Qt::Literals::StringLiterals;

void UploadLogFileTransmissionRequest::setCollectionHost(const QString& authority) {
  vn::upload_log::setHostOverride(vn::upload_log::kFileTransferHostSlot, authority);
}

QString UploadLogFileTransmissionRequest::collectionHost() {
  return vn::upload_log::collectionAuthority(
      vn::upload_log::hostOverride(vn::upload_log::kFileTransferHostSlot),
      u"file_transfer_host"_s);
}

QCborMap UploadLogFileTransmissionRequest::extraMap() const {
  return {{u"accessTokenSupport"_s, true}};
}
