#include "upload_log_request.h"

#include <QtCore/QMutex>

#include <array>

#include "install_settings.h"
#include "upload_log_hosts.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::upload_log {
namespace {

struct HostOverrides {
  QMutex mutex;
  std::array<QString, 2> authorities;
};

HostOverrides& hostOverrides() {
  static HostOverrides overrides;
  return overrides;
}

}  // namespace

QString hostOverride(int slot) {
  QMutexLocker lock(&hostOverrides().mutex);
  return hostOverrides().authorities.at(std::size_t(slot));
}

void setHostOverride(int slot, const QString& authority) {
  QMutexLocker lock(&hostOverrides().mutex);
  hostOverrides().authorities.at(std::size_t(slot)) = authority;
}

QString collectionAuthority(const QString& overridden, const QString& settingKey) {
  if (!overridden.isEmpty()) return overridden;
  const QString setting = vn::platform::installSetting(u"upload_log"_s, settingKey);
  return setting.isEmpty() ? VNHttpConfig::defaultHost() : setting;
}

}  // namespace vn::upload_log

void UploadLogRequest::setCollectionHost(const QString& authority) {
  vn::upload_log::setHostOverride(vn::upload_log::kRecordHostSlot, authority);
}

QString UploadLogRequest::collectionHost() {
  return vn::upload_log::collectionAuthority(
      vn::upload_log::hostOverride(vn::upload_log::kRecordHostSlot), u"collection_host"_s);
}

QCborMap UploadLogRequest::extraMap() const {
  // Records carry no account token.
  return {{u"accessTokenSupport"_s, false}, {u"forbidRefreshToken"_s, true}};
}
