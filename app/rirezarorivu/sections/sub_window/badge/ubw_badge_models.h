#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <optional>

// The risk record of a requesting controller, as the back end rates it. Every field may be null
// (an invalid QCborValue never appears: a missing key reads as null).
struct UbwBadgeRiskLevelModel {
  QCborValue msg_cn = QCborValue(QCborValue::Null);
  QCborValue msg_tc = QCborValue(QCborValue::Null);
  QCborValue msg_en = QCborValue(QCborValue::Null);
  QCborValue is_ent_verified = QCborValue(QCborValue::Null);
  QCborValue is_ent = QCborValue(QCborValue::Null);
  // 1 is medium-to-high risk; any other value or none is not risky.
  std::optional<qint64> risk_level;
  QCborValue ent_name = QCborValue(QCborValue::Null);

  // A value that is no map gives a record of nulls; a map whose field holds another type than
  // the field's (a text, a bool, an integer) gives none, so that the lookup yields nothing.
  static std::optional<UbwBadgeRiskLevelModel> fromJson(const QCborValue& value);
  QCborMap toJsonFullMap() const;
  bool isRisky() const { return risk_level == 1; }
  // Both flags true.
  bool isVerifiedEnterprise() const;
};

// One connected feature of one controller, as the connection group and the status bar list it:
// the service's session entry plus the keys the main window adds. Keys this record does not name
// are kept as they came, after the named ones. The named keys are read through the typed getters;
// `tryFromFullJson` refuses a named key of another type, `fromFullJson` keeps it as it came.
struct UbwGroupItemAuthorCppControlModel {
  QCborMap values;

  // Lenient: the flags and the partner ID are normalised, other values kept as they came.
  static UbwGroupItemAuthorCppControlModel fromFullJson(const QCborMap& map);
  // Strict: none (and `error` set) when a text key holds no text or an integer key no integer.
  static std::optional<UbwGroupItemAuthorCppControlModel> tryFromFullJson(const QCborMap& map,
                                                                         QString* error = nullptr);
  QCborMap toJsonFullMap() const;
  // "mBAllowControl" is true unless the map holds false.
  bool mBAllowControl() const;
  static const QStringList& keys();

  std::optional<qint64> index() const { return integer(u"index"); }
  // A missing index counts as 0.
  qint64 newsCppIndex() const { return integer(u"newsCppIndex").value_or(0); }
  qint64 newsTimeStamp() const { return integer(u"newsTimeStamp").value_or(0); }
  qint64 time() const { return integer(u"time").value_or(0); }
  QString peername() const { return text(u"peername"); }
  QString plugin() const { return text(u"plugin"); }
  QString session() const { return text(u"session"); }
  QString clientid() const { return text(u"clientid"); }
  QString os() const { return text(u"os"); }
  QString peerFastcode() const { return text(u"peerFastcode"); }
  bool isSupportChangeControl() const;

  // The reading rules of the two lenient flags: a boolean as it is, a text true when it equals
  // "true" in any case, a number when it is not 0, anything else `fallback`.
  static bool readFlag(const QCborValue& value, bool fallback);

 private:
  std::optional<qint64> integer(QStringView key) const;
  QString text(QStringView key) const;
};

// The rights the authorisation buttons give one controller; a null right counts as granted
// wherever it is shown or saved.
struct UbwGroupItemAuthorInfoModel {
  std::optional<qint64> newsCppIndex;
  std::optional<qint64> iAuthorStatus;
  std::optional<bool> hasKeyMouse;
  std::optional<bool> hasClip;
  std::optional<bool> hasTranFile;

  QCborMap toJsonFullMap() const;
  // None (and `error` set) when a key holds a value of another type.
  static std::optional<UbwGroupItemAuthorInfoModel> fromFullJson(const QCborMap& map, QString* error = nullptr);
  // From the service's saved bit mask: 1 keyboard and mouse, 2 clipboard, 4 file transfer.
  static UbwGroupItemAuthorInfoModel fromMask(qint64 index, qint64 mask, qint64 status = 7);
  // Bit 0 keyboard and mouse, bit 1 clipboard, bit 2 file transfer; null counts as granted.
  int bits() const;
};

enum class SubChatMessageType { self = 0, other = 1 };

// One chat message as a chat window lists it.
struct UbwBadgeChatItemModel {
  std::optional<SubChatMessageType> chatMessageType;
  QString chatMessageId;
  qint64 chatMessageTimeStamp = 0;
  // As typed (without the carriage return the wire adds) or as received; none when unset.
  std::optional<QString> chatMessageContent;

  // A new message: a random id and the local clock's time in milliseconds.
  static UbwBadgeChatItemModel make(SubChatMessageType type, QString content);
  // Every field unset for an empty map; else the type by its index (0 when missing or no
  // number), the time an integer (0 when missing), id and content as given.
  static UbwBadgeChatItemModel fromFullJson(const QCborMap& map);
  // The four keys in this order; an unset type is written as 0, unset content as null.
  QCborMap toJsonFullMap() const;
};

// The voice codes the service and the core exchange about one voice call.
enum class CppVoiceType {
  support = 0,
  accepted = 1,
  otherNoSupport = 2,
  otherBusy = 3,
  reject = 4,
  request = 5,
  cancel = 6,
  connectFailed = 7,
  connectSuccess = 8,
  disconnect = 9,
  timeout = 10,
};
enum class UbwVoiceWindowType { selfStart = 0, otherStart, busy, reject, otherNoAcceptTimeOut };
enum class UbwKmPermissionWindowType { keyboardMouse = 0, clipboard, file };
enum class UbwChatWindowType { controlled = 0, master };
