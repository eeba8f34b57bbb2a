#include "wakdeup_host_request.h"

using namespace Qt::Literals::StringLiterals;

WakdeupHostRequest::WakdeupHostRequest(const QString& key, const QString& remoteId,
                                       const std::optional<QString>& wakeupPwd) {
  _params.insert(u"key"_s, key);
  _params.insert(u"remoteid"_s, remoteId);
  if (wakeupPwd) _params.insert(u"wakeuppwd"_s, *wakeupPwd);
}
