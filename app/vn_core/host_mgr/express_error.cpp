#include "express_error.h"

#include <QtCore/QUrl>

#include "host_enum_text.h"
#include "p_http_error.h"
#include "pexa_map.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

ExpressError ExpressError::fromError(const std::exception_ptr& error, ExpressErrorType type,
                                     std::optional<int> pHttpErrorMsgType) {
  ExpressError result(type);
  try {
    if (error) std::rethrow_exception(error);
  } catch (const PHttpError& failure) {
    if (const PHttpResponse* answered = failure.response()) result.response = *answered;
    result.transportCode = failure.code;
    result.message = failure.message;
    if (pHttpErrorMsgType) {
      result.messageTypeCode = pHttpErrorMsgType;
    } else if (!failure.message.isEmpty()) {
      result.messageTypeCode = failure.message == u"cancel by user"_s ? kCancelled : kTransportFailure;
    }
    // The failure's own text names the whole URL, whose query can hold the host password and
    // the session key; the path says which call failed.
    const auto request = failure.request();
    const QString path = request ? QUrl(request->url()).path() : QString();
    VNHostMgr::consolePrint(u"ExpressError error code: "_s + QString::number(failure.code) +
                            u", message: "_s + failure.message + u", path: "_s + path);
    return result;
  } catch (const std::exception& other) {
    VNHostMgr::consolePrint(u"ExpressError error "_s + QString::fromUtf8(other.what()));
  } catch (...) {
    VNHostMgr::consolePrint(u"ExpressError error (unknown)"_s);
  }
  return result;
}

ExpressError ExpressError::fromCustomError(int code) {
  ExpressError result(ExpressErrorType::expressFail);
  PHttpResponse synthetic;
  synthetic.data = QCborMap{{u"pexa_code"_s, code}};
  result.response = synthetic;
  return result;
}

ExpressError ExpressError::fromResponse(const PHttpResponse& response) {
  ExpressError result(ExpressErrorType::expressFail);
  result.response = response;
  return result;
}

std::optional<QCborMap> ExpressError::_responseBody() const {
  if (!response) return std::nullopt;
  try {
    return response->jsonData();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

int ExpressError::errCode() const {
  if (messageTypeCode) return *messageTypeCode;
  const std::optional<QCborMap> body = _responseBody();
  if (type == ExpressErrorType::expressFail) {
    if (response) {
      for (auto it = response->headers.cbegin(); it != response->headers.cend(); ++it) {
        if (it.key().compare(u"__pexa_error__"_s, Qt::CaseInsensitive) != 0) continue;
        for (const QString& value : it.value()) {
          bool ok = false;
          const int parsed = value.trimmed().toInt(&ok);
          if (ok) return parsed;
        }
      }
    }
    if (transportCode == -1000) return 134340612;
    if (body) {
      const PexaMap read(*body);
      if (const auto code = read.nullableIntValue(u"pexa_code"_s)) return int(*code);
      if (const auto code = read.nullableIntValue(u"code"_s)) return int(*code);
    }
    return kNoCode;
  }
  if (body && body->value(u"code"_s).isInteger()) return int(body->value(u"code"_s).toInteger());
  return kNoRemoteCode;
}

QString ExpressError::errMsg() const {
  if (message && !message->isEmpty()) return *message;
  const std::optional<QCborMap> body = _responseBody();
  if (!body) return {};
  const PexaMap read(*body);
  switch (type) {
    case ExpressErrorType::remoteAddrFail: return read.safeStringValue(u"message"_s);
    case ExpressErrorType::expressFail: {
      const QString errmsg = read.safeStringValue(u"errmsg"_s);
      return errmsg.isEmpty() ? read.safeStringValue(u"message"_s) : errmsg;
    }
    case ExpressErrorType::cgiLoginFail: return {};
  }
  return {};
}

QString ExpressError::toString() const {
  return u"ExpressError(type: "_s + enumText(type) + u", errCode: "_s +
         QString::number(errCode()) + u", errMsg: "_s + errMsg() + u")"_s;
}
