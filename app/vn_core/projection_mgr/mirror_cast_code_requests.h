#pragma once

#include "vn_base_request.h"

// This PC's cast code as a receiver.
class MirrorCastCodeRequest final : public VNBaseRequest {
 public:
  MirrorCastCodeRequest(QString remoteid, QString localFastcode)
      : remoteid(std::move(remoteid)), localFastcode(std::move(localFastcode)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/mirror-cast/code"); }
  std::optional<QCborMap> getParams() const override;

  QString remoteid;
  QString localFastcode;
};

// Hands this PC's partner ID and verification code to the receiver that shows `castCode`.
class TriggerMirrorCastCodeRequest final : public VNBaseRequest {
 public:
  TriggerMirrorCastCodeRequest(QString castCode, QString fastcode, std::optional<QString> fastcodepwd,
                               QString remoteName, QString account)
      : castCode(std::move(castCode)),
        fastcode(std::move(fastcode)),
        fastcodepwd(std::move(fastcodepwd)),
        remoteName(std::move(remoteName)),
        account(std::move(account)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

  QString castCode;
  QString fastcode;
  std::optional<QString> fastcodepwd;
  QString remoteName;
  QString account;
};
