#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <optional>

// The risk record of a requesting controller, as the back end rates it.
struct UbwBadgeRiskLevelModel {
  QCborValue msg_cn;
  QCborValue msg_tc;
  QCborValue msg_en;
  QCborValue is_ent_verified;
  QCborValue is_ent;
  qint64 risk_level = 0;
  QCborValue ent_name;

  // None when `value` is no map; "risk_level" read leniently (0 when unreadable).
  static std::optional<UbwBadgeRiskLevelModel> fromJson(const QCborValue& value);
  QCborMap toJsonFullMap() const;
};

// One connected feature of one controller, as the connection group and the status bar list it:
// the service's session entry plus the keys the main window adds. Keys this record does not name
// are kept as they came, after the named ones.
struct UbwGroupItemAuthorCppControlModel {
  QCborMap values;

  static UbwGroupItemAuthorCppControlModel fromFullJson(const QCborMap& map);
  QCborMap toJsonFullMap() const;
  // "mBAllowControl" is true unless the map holds false.
  bool mBAllowControl() const;
  static const QStringList& keys();
};

// The rights the authorisation buttons give one controller.
struct UbwGroupItemAuthorInfoModel {
  qint64 newsCppIndex = 0;
  qint64 iAuthorStatus = 0;
  bool hasKeyMouse = false;
  bool hasClip = false;
  bool hasTranFile = false;

  QCborMap toJsonFullMap() const;
};

enum class SubChatMessageType { self = 0, other = 1 };

// One chat message as a chat window lists it.
struct UbwBadgeChatItemModel {
  SubChatMessageType chatMessageType = SubChatMessageType::other;
  QString chatMessageId;
  qint64 chatMessageTimeStamp = 0;
  QString chatMessageContent;

  QCborMap toJsonFullMap() const;
};

enum class UbwVoiceWindowType { selfStart = 0, otherStart, busy, reject, otherNoAcceptTimeOut };
enum class UbwKmPermissionWindowType { keyboardMouse = 0, clipboard, file };
enum class UbwChatWindowType { controlled = 0, master };
