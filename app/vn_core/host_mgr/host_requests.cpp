#include <QtCore/QCborArray>
#include <QtCore/QCryptographicHash>

#include "host_change_requests.h"
#include "host_group_requests.h"
#include "host_list_requests.h"
#include "host_account_source.h"
#include "install_settings.h"
#include "ordered_json.h"
#include "remote_addr_request.h"
#include "time_source.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;

namespace {
HostRequestSender& installedSender() {
  static HostRequestSender sender;
  return sender;
}
}  // namespace

void setHostRequestSender(HostRequestSender sender) { installedSender() = std::move(sender); }

QCoro::Task<PHttpResponse> fireHostRequest(std::shared_ptr<BaseRequest> request) {
  if (const HostRequestSender& sender = installedSender()) {
    co_return co_await sender(std::move(request));
  }
  co_return co_await VNHttp::share().fire(std::move(request));
}

QString HostRequest::segment(const QString& value) {
  // The path is taken as decoded text, so "?" and "#" are escaped on the way out, while "/" and
  // dot segments would climb to another resource: such an id can name no resource anyway.
  const bool plain = !value.isEmpty() && value != u"."_s && value != u".."_s &&
                     !value.contains(u'/') && !value.contains(u'\\');
  return plain ? value : u"_invalid_"_s;
}

qint64 HostRequest::integerOf(const QString& value) {
  bool ok = false;
  const qint64 number = value.toLongLong(&ok);
  return ok ? number : 0;
}

RemotesRequest::RemotesRequest(qint64 offset)
    : HostListPageRequest(HttpMethod::get, u"/remotes"_s,
                  QCborMap{{u"with_license"_s, u"0"_s},
                           {u"version"_s, u"v2"_s},
                           {u"new_server"_s, u"1"_s},
                           {u"offset"_s, QString::number(offset)},
                           {u"limit"_s, QString::number(kLimit)}}) {}

GroupTraverseRequest::GroupTraverseRequest(qint64 offset, qint64 limit)
    : HostListPageRequest(HttpMethod::get, u"/tags/traverse"_s,
                  QCborMap{{u"withremote"_s, u"1"_s},
                           {u"withnottag"_s, u"1"_s},
                           {u"offset"_s, QString::number(offset)},
                           {u"limit"_s, QString::number(limit)}}) {}

QCborMap GroupTraverseRequest::getHeaders() const {
  return QCborMap{{u"Content-Range"_s, u"row offset-limit/total"_s}};
}

namespace {
QCborMap searchParams(const QString& keyword, qint64 limit) {
  QCborMap params{{u"with_license"_s, u"0"_s},
                  {u"version"_s, u"v2"_s},
                  {u"new_server"_s, u"1"_s},
                  {u"offset"_s, u"0"_s},
                  {u"limit"_s, QString::number(limit)}};
  if (!keyword.isEmpty()) params.insert(u"keyword"_s, keyword);
  return params;
}
}  // namespace

SearchRemotesRequest::SearchRemotesRequest(const QString& keyword, qint64 limit)
    : HostListPageRequest(HttpMethod::get, u"/remotes"_s, searchParams(keyword, limit)) {}

RecentRemotesRequest::RecentRemotesRequest()
    : HostRequest(HttpMethod::get, u"/recents"_s, QCborMap()) {}

FastcodeRequest::FastcodeRequest()
    : HostRequest(HttpMethod::get, u"/fastcode-records"_s,
                  QCborMap{{u"offset"_s, u"0"_s}, {u"limit"_s, u"1000"_s}}) {}

getMobRemotesGrantListRequest::getMobRemotesGrantListRequest()
    : HostRequest(HttpMethod::get, u"/remote-grant"_s, std::nullopt) {}

namespace {

// Only the texts that are not empty; no map at all when none is.
std::optional<QCborMap> nonEmptyTexts(std::initializer_list<std::pair<QString, QString>> fields) {
  QCborMap params;
  for (const auto& [key, value] : fields) {
    if (!value.isEmpty()) params.insert(key, value);
  }
  if (params.isEmpty()) return std::nullopt;
  return params;
}

QCborMap givenTexts(std::initializer_list<std::pair<QString, std::optional<QString>>> fields) {
  QCborMap params;
  for (const auto& [key, value] : fields) {
    if (value) params.insert(key, *value);
  }
  return params;
}

}  // namespace

AddFastCodeRequest::AddFastCodeRequest(const QString& fastcode, const QString& memo)
    : HostRequest(HttpMethod::post, u"/fastcode-records"_s,
                  nonEmptyTexts({{u"fastcode"_s, fastcode}, {u"memo"_s, memo}})) {}

DeleteFastCodeRequest::DeleteFastCodeRequest(const QString& fastcode)
    : HostRequest(HttpMethod::delete_, u"/fastcode-records/"_s + segment(fastcode), std::nullopt) {}

UpdateFastCodeDeviceDetailRequest::UpdateFastCodeDeviceDetailRequest(
    const QString& fastcode, const std::optional<QString>& memo)
    : HostRequest(HttpMethod::put, u"/fastcode-records/"_s + segment(fastcode),
                  givenTexts({{u"memo"_s, memo}})) {}

AddHostRequest::AddHostRequest(const QString& name, const QString& description)
    : HostRequest(HttpMethod::post, u"/remotes"_s,
                  nonEmptyTexts({{u"name"_s, name}, {u"description"_s, description}})) {}

DeleteHostRequest::DeleteHostRequest(const QString& remoteId)
    : HostRequest(HttpMethod::delete_, u"/remotes/"_s + segment(remoteId), std::nullopt) {}

DeleteHistoryHostRequest::DeleteHistoryHostRequest(const QString& objectType, const QString& target)
    : HostRequest(HttpMethod::patch, u"/recents"_s,
                  QCborMap{{u"object_type"_s, objectType},
                           {u"target"_s, objectType == u"fastcode"_s && target.startsWith(u'k')
                                             ? target.mid(1)
                                             : target},
                           {u"option"_s, u"remove"_s}}) {}

HostDetailRequest::HostDetailRequest(const QString& remoteId)
    : HostRequest(HttpMethod::get, u"/console/remotes/"_s + segment(remoteId),
                  QCborMap{{u"with_extend"_s, u"true"_s}, {u"new_server"_s, u"1"_s}}) {}

UpdateDetailRequest::UpdateDetailRequest(const QString& remoteId, const std::optional<QString>& name,
                                         const std::optional<QString>& description)
    : HostRequest(HttpMethod::patch, u"/remotes/"_s + segment(remoteId) + u"/info"_s,
                  givenTexts({{u"name"_s, name}, {u"description"_s, description}})) {}

HostQuickAppsRequest::HostQuickAppsRequest(const QString& remoteId)
    : HostRequest(HttpMethod::get, u"/ram/apps/"_s + segment(remoteId), QCborMap()) {}

UpdateHostQuickAppsRequest::UpdateHostQuickAppsRequest(const QString& remoteId, QList<App> apps)
    : HostRequest(HttpMethod::post, u"/ram/apps"_s, std::nullopt),
      _remoteId(remoteId),
      _apps(std::move(apps)) {}

HttpBody UpdateHostQuickAppsRequest::requestBody() const {
  PexaFormData form;
  bool ok = false;
  const qint64 id = _remoteId.toLongLong(&ok);
  form.addField(u"remote_id"_s, ok ? QString::number(id) : QString());
  if (!_apps.isEmpty()) {
    QCborArray list;
    for (const App& app : _apps) {
      list.append(QCborMap{{u"app_key"_s, app.appKey.value_or(QString())},
                           {u"is_top"_s, app.isTop.value_or(false)}});
    }
    form.addField(u"update_apps"_s, QString::fromUtf8(vn::tool::orderedJson(QCborValue(list))));
  }
  return HttpBody(std::move(form));
}

std::optional<QString> UpdateHostQuickAppsRequest::getContentType() const {
  return u"multipart/form-data"_s;
}

QCborMap TagOrderItem::toJson() const {
  return QCborMap{{u"tag_id"_s, tagId}, {u"order_id"_s, orderId}};
}

AddGroupRequest::AddGroupRequest(const QString& name, qint64 parentId)
    : HostRequest(HttpMethod::post, u"/tags"_s,
                  QCborMap{{u"name"_s, name}, {u"parent_id"_s, parentId}}) {}

UpdateGroupRequest::UpdateGroupRequest(const QString& tagId, const QString& name)
    : HostRequest(HttpMethod::put, u"/tags/"_s + segment(tagId), QCborMap{{u"name"_s, name}}) {}

DeleteGroupRequest::DeleteGroupRequest(const QString& tagId)
    : HostRequest(HttpMethod::delete_, u"/tags/"_s + segment(tagId), std::nullopt) {}

namespace {
QCborArray orderList(const QList<TagOrderItem>& entries) {
  QCborArray list;
  for (const TagOrderItem& entry : entries) list.append(entry.toJson());
  return list;
}
}  // namespace

OrderGroupsRequest::OrderGroupsRequest(const QList<TagOrderItem>& entries)
    : HostRequest(HttpMethod::post, u"/tags/orders"_s,
                  QCborMap{{u"tag_order_ids"_s, orderList(entries)}}) {}

namespace {
QCborArray integerList(const QList<qint64>& values) {
  QCborArray list;
  for (const qint64 value : values) list.append(value);
  return list;
}
}  // namespace

RemoteGroupRequest::RemoteGroupRequest(qint64 remoteId, const QList<qint64>& tagIds)
    : HostRequest(HttpMethod::post, u"/tags/batch/"_s + QString::number(remoteId),
                  QCborMap{{u"remote_id"_s, remoteId}, {u"tag_ids"_s, integerList(tagIds)}}) {}

AddMobRemotesGrantRequest::AddMobRemotesGrantRequest(const QString& remoteId)
    : HostRequest(HttpMethod::post, u"/remote-grant/grant"_s,
                  QCborMap{{u"remote_id"_s, integerOf(remoteId)}}) {}

DelMobRemotesGrantRequest::DelMobRemotesGrantRequest(const QString& remoteId)
    : HostRequest(HttpMethod::delete_, u"/remote-grant/"_s + segment(remoteId), QCborMap()) {}

SwitchMobRemotesGrantRequest::SwitchMobRemotesGrantRequest(const QString& exRemote,
                                                           const QString& targetRemote)
    : HostRequest(HttpMethod::post, u"/remote-grant/switch-grant"_s,
                  QCborMap{{u"ex_remote"_s, integerOf(exRemote)},
                           {u"target_remote"_s, integerOf(targetRemote)}}) {}

CreditDeleteDeviceRequest::CreditDeleteDeviceRequest(const QString& clientId, bool listForm)
    : HostRequest(HttpMethod::delete_,
                  listForm ? u"/app-credit/credit-clients"_s
                           : u"/app-credit/credit-client/"_s + segment(clientId),
                  listForm ? std::optional<QCborMap>(QCborMap{{u"client_id"_s, clientId}})
                           : std::nullopt) {}

RemoteAddrRequest RemoteAddrRequest::forHost(const QString& remoteId, const QString& localFastcode,
                                             const QString& type) {
  return RemoteAddrRequest(u"remote_id"_s, remoteId, localFastcode, type);
}

RemoteAddrRequest RemoteAddrRequest::forFastcode(const QString& fastcode,
                                                 const QString& localFastcode, const QString& type) {
  return RemoteAddrRequest(u"fastcode"_s, fastcode, localFastcode, type);
}

QString RemoteAddrRequest::authcode(const QString& t, const QString& id, const QString& key) {
  return QString::fromLatin1(
      QCryptographicHash::hash((t + id + key).toUtf8(), QCryptographicHash::Md5).toHex());
}

QString RemoteAddrRequest::authcodeKey() {
  return vn::platform::installSetting(u"host"_s, u"remote_addr_authcode_key"_s);
}

namespace {
QCborMap remoteAddrParams(const QString& idKey, const QString& id, const QString& localFastcode,
                          const QString& type) {
  const QString t = QString::number(vn::toolkit::nowMs() / 1000);
  QCborMap params;
  params.insert(idKey, id);
  params.insert(u"type"_s, type);
  params.insert(u"sid"_s, QString());
  params.insert(u"t"_s, t);
  const auto account = host_sources::accountSource();
  if (const auto userId = account ? account->signedInUserId() : std::nullopt) {
    params.insert(u"userid"_s, *userId);
  }
  params.insert(u"authcode"_s, RemoteAddrRequest::authcode(t, id, RemoteAddrRequest::authcodeKey()));
  params.insert(u"features"_s, u"type_2"_s);
  params.insert(u"new_server"_s, u"1"_s);
  if (!localFastcode.isEmpty()) params.insert(u"fastcode_local"_s, localFastcode);
  return params;
}
}  // namespace

RemoteAddrRequest::RemoteAddrRequest(const QString& idKey, const QString& id,
                                     const QString& localFastcode, const QString& type)
    : HostRequest(HttpMethod::get, u"/remote-addr"_s,
                  remoteAddrParams(idKey, id, localFastcode, type)) {}
