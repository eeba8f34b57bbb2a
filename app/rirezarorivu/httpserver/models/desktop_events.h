#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <optional>

#include "vn_mouse_enums.h"

// A value of the input enums is matched by its index or by its name in any case.
namespace VNMouseButtonUtils {
std::optional<VNMouseButton> tryParse(const QJsonValue& value);
}
namespace VNMouseControlUtils {
// Unknown names become none.
VNMouseControl tryParse(const QJsonValue& value);
}
namespace VNMouseDirectionUtils {
std::optional<VNMouseDirection> tryParse(const QJsonValue& value);
}
namespace VNPressTypeUtils {
std::optional<VNPressType> tryParse(const QJsonValue& value);
}
// "VNMouseButton.left" and so on.
QString toString(VNMouseButton button);

struct VNDragPoint {
  double x = 0;
  double y = 0;

  static std::optional<VNDragPoint> tryParse(const QJsonValue& value);
  QCborMap toMap() const;
  QString toString() const;
};

// Every event: tryFromJson gives none for a body that breaks its rules (never fails); fromJson
// fails with vn::httpserver::FormatError "Invalid <class> JSON: <body>"; toMap writes the request
// map the session window reads.
struct MouseClickEvent {
  QString sessionId;
  double x = 0;
  double y = 0;
  VNMouseButton button = VNMouseButton::left;
  qint64 clicks = 0;

  static std::optional<MouseClickEvent> tryFromJson(const QJsonObject& json);
  static MouseClickEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
  QString toString() const;
  bool operator==(const MouseClickEvent& other) const = default;
};
size_t qHash(const MouseClickEvent& event, size_t seed = 0) noexcept;

struct MouseMoveEvent {
  QString sessionId;
  double x = 0;
  double y = 0;

  static std::optional<MouseMoveEvent> tryFromJson(const QJsonObject& json);
  static MouseMoveEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
  QString toString() const;
  bool operator==(const MouseMoveEvent& other) const = default;
};

struct MouseScrollEvent {
  QString sessionId;
  double x = 0;
  double y = 0;
  VNMouseDirection direction = VNMouseDirection::down;
  qint64 scrollCount = 0;

  static std::optional<MouseScrollEvent> tryFromJson(const QJsonObject& json);
  static MouseScrollEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
};

struct MouseDragEvent {
  QString sessionId;
  QList<VNDragPoint> paths;
  VNMouseButton button = VNMouseButton::left;
  std::optional<QList<VNMouseControl>> holdKeys;

  static std::optional<MouseDragEvent> tryFromJson(const QJsonObject& json);
  static MouseDragEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
  QString toString() const;
  // By session id, button and the counts of points and held keys (absent differs from empty).
  bool operator==(const MouseDragEvent& other) const;
};

struct TypingTextEvent {
  QString sessionId;
  QString text;
  qint64 delay = 0;

  static std::optional<TypingTextEvent> tryFromJson(const QJsonObject& json);
  static TypingTextEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
};

struct PasteTextEvent {
  QString sessionId;
  QString text;

  static std::optional<PasteTextEvent> tryFromJson(const QJsonObject& json);
  static PasteTextEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
};

struct TypingkeysEvent {
  QString sessionId;
  QStringList modifiers;
  QStringList regularKeys;
  QStringList unknownKeys;
  qint64 delay = 0;

  static std::optional<TypingkeysEvent> tryFromJson(const QJsonObject& json);
  static TypingkeysEvent fromJson(const QJsonObject& json);
  // The unknown keys are not written.
  QCborMap toMap() const;
};

struct PressKeysEvent {
  QString sessionId;
  QStringList keys;
  VNPressType press = VNPressType::click;

  static std::optional<PressKeysEvent> tryFromJson(const QJsonObject& json);
  static PressKeysEvent fromJson(const QJsonObject& json);
  QCborMap toMap() const;
};

// "[a, b]": the list text of the typing_keys answers.
QString keyListText(const QStringList& keys);
