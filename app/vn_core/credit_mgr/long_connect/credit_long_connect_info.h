#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

namespace dto {
class CreditAuthDispatch;
class CreditSettingDispatch;
}  // namespace dto

// A pushed authorisation event as the handlers see it.
struct CreditLongConnectInfo {
  // The pushed status of a decision; separate from the work status of an answered request.
  enum class CreditStatus { prohibit, open, close };

  qint64 remoteId = 0;
  QString remoteName;
  QString clientId;
  QString terminalName;
  QString platform;
  QString mark;
  QString creditAuthId;
  QString creditStatus;
  bool isFirst = false;
  bool isApp = false;
  // Remote id (decimal) -> key; none when the message listed no keys.
  std::optional<QMap<QString, QString>> remoteKeyMap;
  QString ipLocation;

  // Exact names only; any other text gives none.
  std::optional<CreditStatus> creditStatusEnum() const;

  // `language` picks the location text ("zh_cn", "en", "zh_tw"; falling back to "en").
  static CreditLongConnectInfo fromDispatch(const dto::CreditAuthDispatch& message, const QString& language);
};

// A pushed QR scan or apply-open notice.
struct CreditSettingDispatchInfo {
  QString qrcodeStatus;
  QString remoteName;
  QString action;
  QString params;

  static CreditSettingDispatchInfo fromDispatch(const dto::CreditSettingDispatch& message);
};

// The payload of an apply-open notice: action "credit", params Base64 of a JSON object with a
// non-empty "user_id" (pushers may turn "+" into spaces).
class CreditApplyOpenNotifyParser final {
 public:
  CreditApplyOpenNotifyParser() = delete;
  static std::optional<QVariantMap> tryParse(const std::optional<CreditSettingDispatchInfo>& info);
  // "user_id" as trimmed text (a number as its decimal form).
  static QString userIdOf(const QVariantMap& payload);
};
