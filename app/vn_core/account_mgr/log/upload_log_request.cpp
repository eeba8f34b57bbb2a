#include "upload_log_request.h"

#include <mutex>

#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct CollectionHost {
  std::mutex mutex;
  QString authority;
};

CollectionHost& collectionHostSlot() {
  static CollectionHost slot;
  return slot;
}

}  // namespace

void UploadLogRequest::setCollectionHost(const QString& authority) {
  std::lock_guard lock(collectionHostSlot().mutex);
  collectionHostSlot().authority = authority;
}

QString UploadLogRequest::collectionHost() {
  std::lock_guard lock(collectionHostSlot().mutex);
  const QString& authority = collectionHostSlot().authority;
  return authority.isEmpty() ? QString::fromLatin1(VNHttpConfig::kDefaultHost) : authority;
}

QCborMap UploadLogRequest::extraMap() const {
  // Records carry no account token.
  return {{u"accessTokenSupport"_s, false}, {u"forbidRefreshToken"_s, true}};
}
