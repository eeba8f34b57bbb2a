#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "multilingual.h"
#include "vn_base_request.h"

class PHttpResponse;

// The back end's release record of the box's firmware.
struct W8UpgradeInfo {
  bool isforce = false;  // kept, not acted on
  bool ispublish = false;
  QString versionno = QStringLiteral("1.0.0");
  QString downloadurl;
  QString memo;
  // The file's MD5 when the record carries one ("md5" in `version`): the download must match it.
  QString md5;

  // Lenient reading: flags as SafeCast reads them, a `version` that is no object as empty.
  static W8UpgradeInfo fromJson(const QCborMap& json);
  QJsonObject toJson() const;
};

// The firmware release record: GET "softwares/VN_KVM_W0D8/publish" with the box's version.
class CheckVersionRequest final : public VNBaseRequest {
 public:
  explicit CheckVersionRequest(QString version) : _version(std::move(version)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::clientApi; }
  QString getPath() const override { return QStringLiteral("softwares/VN_KVM_W0D8/publish"); }
  std::optional<QCborMap> getQueryParams() const override;

 private:
  QString _version;
};

// Asks the back end whether newer firmware is published for the box.
class W8UpgradeMgr final {
 public:
  // The back-end call; tests replace it.
  using Fire = std::function<QCoro::Task<PHttpResponse>(std::shared_ptr<BaseRequest>)>;

  W8UpgradeMgr();
  explicit W8UpgradeMgr(Fire fire);

  const W8UpgradeInfo& info() const { return _info; }
  // True when a published release with an address and a version came back. A transport or HTTP
  // failure is told apart from an unpublished release through `lastRequestFailed`.
  QCoro::Task<bool> checkVersion(QString boxVersion);
  bool analyzeVersionData(const QCborValue& json);
  bool lastRequestFailed() const { return _requestFailed; }

 private:
  Fire _fire;
  W8UpgradeInfo _info;
  bool _requestFailed = false;
};
