#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include "app_window_base_model.h"

// The user's answer to an incoming request, and at the same time the code the service gets.
enum class BtnClickEventType { accept = 0, refuse = 1, timeout = 2 };

// The look of the Accept button: red after the caution countdown, gray while it runs (disabled),
// blue without a known risk.
enum class BadgeAcceptBtnType { red = 0, gray = 1, blue = 2 };

// The requester's account line.
enum class IdLoadState { loading, fail, realEnterprise, personOrUnrealEnterprise, mediumHighRisk };

// The start data of the incoming request window.
class UbwBadgeWillConnectModel final : public AppWindowBaseModel {
 public:
  UbwBadgeWillConnectModel();

  qint64 index = 0;
  qint64 clientIdx = 0;
  // 0 desktop, 1 file transfer, 2 console, 3 SSH.
  qint64 pluginType = 0;
  qint64 nSupport = 0;
  qint64 unUsed = 0;
  QCborValue peerName = QCborValue(QCborValue::Null);
  qint64 isChangeControl = 0;

  static UbwBadgeWillConnectModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const override;

  // Whether the permissions block shows (a desktop request that can be granted separately).
  bool showsPermissions() const { return pluginType == 0 && nSupport == 1; }
  QString peerNameText() const { return peerName.isString() ? peerName.toString() : QString(); }
};

// The blocked-visitor record the service keeps for a request (property 16).
struct BlockInfoModel {
  QString peerName;
  QString uid;
  QString clientId;
  QString osName;
  bool entSubAccount = false;

  static BlockInfoModel fromJson(const QCborMap& map);
};
