#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <exception>
#include <optional>

#include "p_http_response.h"

enum class ExpressErrorType { remoteAddrFail, expressFail, cgiLoginFail };

// The failure of a connect handshake, a remote-address request or a host's CGI sign-in: what the
// transport said, and the answer when one came, from which errCode and errMsg are read.
class ExpressError final {
 public:
  explicit ExpressError(ExpressErrorType type) : type(type) {}

  // From a thrown value: a PHttpError gives its response, code and message; anything else only the
  // type. A message "cancel by user" reads as -20005, any other message as -40000, unless
  // `pHttpErrorMsgType` chooses the code.
  static ExpressError fromError(const std::exception_ptr& error, ExpressErrorType type,
                                std::optional<int> pHttpErrorMsgType = std::nullopt);
  // An error of the app's own, carrying `code` as {"pexa_code": code}.
  static ExpressError fromCustomError(int code);
  // A call that was answered but not as hoped: transport code -1 and the response.
  static ExpressError fromResponse(const PHttpResponse& response);

  int errCode() const;
  QString errMsg() const;
  // "ExpressError(type: ExpressErrorType.expressFail, errCode: -20001, errMsg: )".
  QString toString() const;

  static constexpr int kNoCode = -20001;
  static constexpr int kIosOrAndroidWithoutCode = -20002;
  static constexpr int kRemoteNeedsCode = -20003;
  static constexpr int kKvmWithoutCode = -20004;
  static constexpr int kCancelled = -20005;
  static constexpr int kTransportFailure = -40000;
  static constexpr int kNoRemoteCode = -10000;

  ExpressErrorType type;
  std::optional<PHttpResponse> response;
  int transportCode = -1;
  std::optional<int> messageTypeCode;
  std::optional<QString> message;

 private:
  std::optional<QCborMap> _responseBody() const;
};
