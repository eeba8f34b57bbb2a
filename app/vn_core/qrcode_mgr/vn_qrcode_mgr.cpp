#include "vn_qrcode_mgr.h"

#include "auth_code_request.h"
#include "exception_text.h"
#include "p_http_error.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

VNQrcodeSlidMgr& VNQrcodeSlidMgr::share() {
  static VNQrcodeSlidMgr manager;
  return manager;
}

QCoro::Task<bool> VNQrcodeSlidMgr::postAuthCodeVerify(QString action, QString code) {
  const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
  if (!account || !account->token()) throw NotSignedIn();
  auto request = std::make_shared<AuthCodeRequest>(*account->token(), action, code);
  int status = 0;
  std::exception_ptr failure;
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    status = response.statusCode.value_or(0);
  } catch (const PHttpError& error) {
    status = error.code;
    if (status != 204) failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    VnLogger::error(u"[vn_qrcode_mgr] [postAuthCodeVerify] action: "_s + action + u", error: "_s +
                    vn::tool::exceptionText(failure));
  }
  co_return status == 204;
}

QCoro::Task<bool> VNQrcodeSlidMgr::postQrcodeVnid(QString id) {
  if (!isQrcodePathSegment(id)) co_return false;
  int status = 0;
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(std::make_shared<VnidRequest>(id));
    status = response.statusCode.value_or(0);
    if (status == 200 && response.data.isMap()) {
      const VNQrcodeVnid record = VNQrcodeVnid::fromJson(response.data.toVariant());
      const std::optional<QJsonObject> payload = vn::qrcode::decodePayload(record.payload);
      // A payload that is not Base64 of an object leaves the last code as it was.
      if (!payload) co_return false;
      _record = record;
      _authCode = vn::qrcode::textOf(payload->value(u"auth_code"_s));
      _platform = vn::qrcode::textOf(payload->value(u"platform"_s));
    }
  } catch (...) {
    VnLogger::error(u"[vn_qrcode_mgr] [postQrcodeVnid] error: "_s + vn::tool::exceptionText(std::current_exception()));
    co_return false;
  }
  co_return status == 200;
}

void VNQrcodeSlidMgr::resetForTest() {
  _record = {};
  _authCode.clear();
  _platform = u"MAC"_s;
}

VNQrcodeWebMgr& VNQrcodeWebMgr::share() {
  static VNQrcodeWebMgr manager;
  return manager;
}

QCoro::Task<bool> VNQrcodeWebMgr::postQrcodeVerify(QString key) {
  int status = 0;
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(std::make_shared<QrcodeVerifyRequest>(key));
    status = response.statusCode.value_or(0);
  } catch (...) {
    VnLogger::error(u"[vn_qrcode_mgr] [postQrcodeVerify] error: "_s + vn::tool::exceptionText(std::current_exception()));
  }
  co_return status == 200;
}

QCoro::Task<bool> VNQrcodeWebMgr::postQrcodeId(QString id) {
  if (!isQrcodePathSegment(id)) co_return false;
  int status = 0;
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(std::make_shared<QrcodeWebRequest>(id));
    status = response.statusCode.value_or(0);
    const std::optional<QCborMap> body = status == 200 ? response.jsonData() : std::nullopt;
    if (body) {
      const QCborValue data = body->value(u"data"_s);
      _record = VNQrcodeWeb::fromJson(data.isMap() ? data.toVariant() : QCborValue(*body).toVariant());
    }
  } catch (...) {
    VnLogger::error(u"[vn_qrcode_mgr] [postQrcodeId] error: "_s + vn::tool::exceptionText(std::current_exception()));
    co_return false;
  }
  co_return status == 200;
}
