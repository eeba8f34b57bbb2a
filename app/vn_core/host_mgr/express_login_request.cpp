#include "express_login_request.h"

#include "install_settings.h"
#include "log_redaction.h"
#include "ordered_json.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFormType = u"application/x-www-form-urlencoded"_s;

QCborMap mapOf(const ExpressFields& fields) {
  QCborMap map;
  for (const QString& key : fields.keys()) map.insert(key, fields.value(key));
  return map;
}

QString authorityOf(const QString& hostName) {
  const int port = host_address_port::value();
  return port == 443 ? hostName : hostName + u':' + QString::number(port);
}

void addCaptcha(QCborMap& headers, const std::optional<QString>& verifyParam,
                const std::optional<QString>& sceneId) {
  if (verifyParam && !verifyParam->isEmpty()) {
    headers.insert(u"captcha-captchaverifyparam"_s, *verifyParam);
  }
  if (sceneId && !sceneId->isEmpty()) headers.insert(u"captcha-sceneid"_s, *sceneId);
}

std::optional<int>& portOverride() {
  static std::optional<int> port;
  return port;
}

}  // namespace

namespace host_address_port {
int value() {
  if (portOverride()) return *portOverride();
  bool ok = false;
  const int port = vn::platform::installSetting(u"host"_s, u"host_address_port"_s).toInt(&ok);
  return ok && port > 0 && port < 65536 ? port : 443;
}
void setOverride(std::optional<int> port) { portOverride() = port; }
}  // namespace host_address_port

ExpressLoginRequest2::ExpressLoginRequest2(const QString& action, const QString& localFastcode,
                                           ExpressFields fields,
                                           const std::optional<QString>& remoteFastcode,
                                           qint64 serverLine, bool isFastCode,
                                           std::optional<QString> captchaVerifyParam,
                                           std::optional<QString> sceneId)
    : _fields(std::move(fields)),
      _captchaVerifyParam(std::move(captchaVerifyParam)),
      _sceneId(std::move(sceneId)) {
  _fields.insert(u"fastcode_local"_s, localFastcode);
  _fields.insert(u"action"_s, action);
  _fields.insert(u"features"_s, u"type_2"_s);
  if (remoteFastcode && !remoteFastcode->isEmpty()) _fields.insert(u"fastcode"_s, *remoteFastcode);
  _fields.insert(u"isseat"_s, u"0"_s);
  if (isFastCode) _fields.insert(u"check_statuscode"_s, u"1"_s);
  if (serverLine > 0) _fields.insert(u"server_line"_s, QString::number(serverLine));
}

QCborMap ExpressLoginRequest2::getHeaders() const {
  QCborMap headers{{u"Content-Type"_s, kFormType}, {u"Accept"_s, u"*/*"_s}};
  addCaptcha(headers, _captchaVerifyParam, _sceneId);
  return headers;
}

HttpBody ExpressLoginRequest2::requestBody() const {
  return HttpBody(QCborValue(QString::fromLatin1(ExpressLoginParams::formBody(_fields))));
}

std::optional<QString> ExpressLoginRequest2::getContentType() const { return kFormType; }

ExpressLoginRequest::ExpressLoginRequest(bool isCreditPwd, ExpressFields fields, QString hostName,
                                         std::optional<QString> directIp)
    : _isCreditPwd(isCreditPwd),
      _fields(std::move(fields)),
      _hostName(std::move(hostName)),
      _directIp(isCreditPwd ? std::nullopt : std::move(directIp)) {}

QString ExpressLoginRequest::getAuthority() const {
  // With an authorisation password the request goes to the standard API host.
  return _isCreditPwd ? VNBaseRequest::getAuthority() : authorityOf(_hostName);
}

std::optional<QCborMap> ExpressLoginRequest::getParams() const {
  if (_isCreditPwd) return std::nullopt;
  return mapOf(_fields);
}

QCborMap ExpressLoginRequest::getHeaders() const {
  QCborMap headers{{u"Accept"_s, u"*/*"_s}};
  if (_isCreditPwd) headers.insert(u"Content-Type"_s, kFormType);
  return headers;
}

HttpBody ExpressLoginRequest::requestBody() const {
  if (!_isCreditPwd) return {};
  return HttpBody(QCborValue(QString::fromLatin1(ExpressLoginParams::formBody(_fields))));
}

std::optional<QString> ExpressLoginRequest::getContentType() const {
  if (!_isCreditPwd) return std::nullopt;
  return kFormType;
}

CgiControlRequest::CgiControlRequest(QString hostName, QString cookie, ExpressFields params)
    : _hostName(std::move(hostName)), _cookie(std::move(cookie)), _params(std::move(params)) {}

QString CgiControlRequest::getAuthority() const { return authorityOf(_hostName); }

std::optional<QCborMap> CgiControlRequest::getParams() const { return mapOf(_params); }

QCborMap CgiControlRequest::getHeaders() const {
  return QCborMap{{u"Host"_s, _hostName}, {u"Cookie"_s, _cookie}};
}

CgiLoginRequest::CgiLoginRequest(QCborMap params, std::optional<QString> captchaVerifyParam,
                                 std::optional<QString> sceneId, std::optional<QString> directIp)
    : _params(std::move(params)),
      _captchaVerifyParam(std::move(captchaVerifyParam)),
      _sceneId(std::move(sceneId)),
      _directIp(directIp && !directIp->isEmpty() ? std::move(directIp) : std::nullopt) {}

QCborMap CgiLoginRequest::getHeaders() const {
  QCborMap headers;
  addCaptcha(headers, _captchaVerifyParam, _sceneId);
  return headers;
}

QString CgiLoginRequest::logDescription(const QCborMap& common) const {
  QCborMap headers = common;
  const QCborMap own = getHeaders();
  for (auto it = own.cbegin(); it != own.cend(); ++it) headers.insert(it.key(), it.value());
  return u"--- REQUEST ---: "_s + httpVerb(getHttpMethod()) + u' ' + redactUrlForLog(url()) +
         u' ' + QString::fromUtf8(vn::tool::orderedJson(redactSensitiveForLog(QCborValue(_params)))) +
         u' ' + QString::fromUtf8(vn::tool::orderedJson(redactSensitiveForLog(QCborValue(headers))));
}

HttpBody CgiLoginRequest::requestBody() const {
  PexaFormData form;
  for (auto it = _params.cbegin(); it != _params.cend(); ++it) {
    form.addField(it.key().toString(), it.value().toVariant().toString());
  }
  return HttpBody(std::move(form));
}

RecentUpdateRequest::RecentUpdateRequest(bool isFastCode, QString target)
    : _params{{u"object_type"_s, isFastCode ? 3 : 1},
              {u"target"_s, std::move(target)},
              {u"last_active_time"_s, vn::toolkit::nowMs()},
              {u"option"_s, u"add"_s}} {}
