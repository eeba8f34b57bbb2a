#include "desktop_events.h"

#include <QtCore/QCborArray>
#include <QtCore/QHashFunctions>
#include <QtCore/QJsonDocument>

#include <cmath>
#include <exception>
#include <functional>

#include "http_errors.h"
#include "model_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList& buttonNames() {
  static const QStringList names{u"left"_s, u"right"_s, u"middle"_s, u"x1"_s, u"x2"_s};
  return names;
}
const QStringList& controlNames() {
  static const QStringList names{u"shift"_s, u"ctrl"_s,    u"control"_s, u"alt"_s,
                                 u"option"_s, u"win"_s,    u"command"_s, u"none"_s};
  return names;
}
const QStringList& directionNames() {
  static const QStringList names{u"up"_s, u"down"_s, u"left"_s, u"right"_s};
  return names;
}
const QStringList& pressNames() {
  static const QStringList names{u"down"_s, u"up"_s, u"click"_s};
  return names;
}

QString eventNumber(double value) { return QString::number(value, 'g', 17); }

QString eventSessionOf(const QJsonObject& json) { return ModelUtils::textForm(json.value(u"session_id"_s)); }

bool isScreenFraction(double value) { return std::isfinite(value) && value >= 0.0 && value <= 1.0; }

// Coordinates are fractions of the remote screen. A point outside it is refused, not clamped to
// an edge: pixel coordinates would land in a corner and still be answered as a success.
std::optional<QPointF> screenPoint(const QJsonValue& value) {
  const std::optional<QPointF> point = ModelUtils::parseCoordinates(value);
  if (!point || !isScreenFraction(point->x()) || !isScreenFraction(point->y())) return std::nullopt;
  return point;
}

QCborMap eventPointMap(double x, double y) { return QCborMap{{u"x"_s, x}, {u"y"_s, y}}; }

// The events never fail while reading: whatever throws counts as a body that breaks the rules.
template <typename Event>
std::optional<Event> guardedEvent(const std::function<std::optional<Event>()>& read) {
  try {
    return read();
  } catch (...) {
    return std::nullopt;
  }
}

template <typename Event>
Event requiredEvent(const std::optional<Event>& event, const char* className, const QJsonObject& json) {
  if (event) return *event;
  const QString text = u"Invalid "_s + QString::fromLatin1(className) + u" JSON: "_s +
                       QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
  throw vn::httpserver::FormatError(text.toStdString());
}

}  // namespace

std::optional<VNMouseButton> VNMouseButtonUtils::tryParse(const QJsonValue& value) {
  const int index = ModelUtils::parseEnumIndex(value, buttonNames(), -1);
  if (index < 0) return std::nullopt;
  return VNMouseButton(index);
}

VNMouseControl VNMouseControlUtils::tryParse(const QJsonValue& value) {
  return VNMouseControl(ModelUtils::parseEnumIndex(value, controlNames(), int(VNMouseControl::none)));
}

std::optional<VNMouseDirection> VNMouseDirectionUtils::tryParse(const QJsonValue& value) {
  const int index = ModelUtils::parseEnumIndex(value, directionNames(), -1);
  if (index < 0) return std::nullopt;
  return VNMouseDirection(index);
}

std::optional<VNPressType> VNPressTypeUtils::tryParse(const QJsonValue& value) {
  const int index = ModelUtils::parseEnumIndex(value, pressNames(), -1);
  if (index < 0) return std::nullopt;
  return VNPressType(index);
}

QString toString(VNMouseButton button) { return u"VNMouseButton."_s + buttonNames().at(int(button)); }

std::optional<VNDragPoint> VNDragPoint::tryParse(const QJsonValue& value) {
  const std::optional<QPointF> point = ModelUtils::parseCoordinates(value);
  if (!point) return std::nullopt;
  return VNDragPoint{point->x(), point->y()};
}

QCborMap VNDragPoint::toMap() const { return eventPointMap(x, y); }

QString VNDragPoint::toString() const { return eventNumber(x) + u","_s + eventNumber(y); }

QString keyListText(const QStringList& keys) { return u"["_s + keys.join(u", "_s) + u"]"_s; }

// MouseClickEvent

std::optional<MouseClickEvent> MouseClickEvent::tryFromJson(const QJsonObject& json) {
  return guardedEvent<MouseClickEvent>([&]() -> std::optional<MouseClickEvent> {
    const QString session = eventSessionOf(json);
    const std::optional<QPointF> point = screenPoint(json.value(u"coordinates"_s));
    const std::optional<VNMouseButton> button = VNMouseButtonUtils::tryParse(json.value(u"button"_s));
    const qint64 clicks = ModelUtils::toNonNullInt(json.value(u"clicks"_s), -1);
    if (session.isEmpty() || !point || !button || clicks < 0) return std::nullopt;
    return MouseClickEvent{session, point->x(), point->y(), *button, clicks};
  });
}

MouseClickEvent MouseClickEvent::fromJson(const QJsonObject& json) {
  return requiredEvent(tryFromJson(json), "MouseClickEvent", json);
}

QCborMap MouseClickEvent::toMap() const {
  return QCborMap{{u"session_id"_s, sessionId},
                  {u"coordinates"_s, eventPointMap(x, y)},
                  {u"button"_s, int(button)},
                  {u"clicks"_s, clicks},
                  {u"eventType"_s, 1}};
}

QString MouseClickEvent::toString() const {
  return u"MouseClickEvent(sessionId: "_s + sessionId + u", x: "_s + eventNumber(x) + u", y: "_s + eventNumber(y) +
         u", button: "_s + ::toString(button) + u", clicks: "_s + QString::number(clicks) + u")"_s;
}

size_t qHash(const MouseClickEvent& event, size_t seed) noexcept {
  return qHashMulti(seed, event.sessionId, event.x, event.y, int(event.button), event.clicks);
}

// MouseMoveEvent

std::optional<MouseMoveEvent> MouseMoveEvent::tryFromJson(const QJsonObject& json) {
  return guardedEvent<MouseMoveEvent>([&]() -> std::optional<MouseMoveEvent> {
    const QString session = eventSessionOf(json);
    const std::optional<QPointF> point = screenPoint(json.value(u"coordinates"_s));
    if (session.isEmpty() || !point) return std::nullopt;
    return MouseMoveEvent{session, point->x(), point->y()};
  });
}

MouseMoveEvent MouseMoveEvent::fromJson(const QJsonObject& json) {
  return requiredEvent(tryFromJson(json), "MouseMoveEvent", json);
}

QCborMap MouseMoveEvent::toMap() const {
  return QCborMap{{u"session_id"_s, sessionId}, {u"coordinates"_s, eventPointMap(x, y)}, {u"eventType"_s, 2}};
}

QString MouseMoveEvent::toString() const {
  return u"MouseMoveEvent(sessionId: "_s + sessionId + u", x: "_s + eventNumber(x) + u", y: "_s + eventNumber(y) + u")"_s;
}

// MouseScrollEvent

std::optional<MouseScrollEvent> MouseScrollEvent::tryFromJson(const QJsonObject& json) {
  return guardedEvent<MouseScrollEvent>([&]() -> std::optional<MouseScrollEvent> {
    const QString session = eventSessionOf(json);
    const std::optional<QPointF> point = screenPoint(json.value(u"coordinates"_s));
    const std::optional<VNMouseDirection> direction = VNMouseDirectionUtils::tryParse(json.value(u"direction"_s));
    const qint64 count = ModelUtils::toNonNullInt(json.value(u"scroll_count"_s), -1);
    if (session.isEmpty() || !point || !direction || count < 0) return std::nullopt;
    return MouseScrollEvent{session, point->x(), point->y(), *direction, count};
  });
}

MouseScrollEvent MouseScrollEvent::fromJson(const QJsonObject& json) {
  return requiredEvent(tryFromJson(json), "MouseScrollEvent", json);
}

QCborMap MouseScrollEvent::toMap() const {
  return QCborMap{{u"eventType"_s, 3},
                  {u"session_id"_s, sessionId},
                  {u"coordinates"_s, eventPointMap(x, y)},
                  {u"direction"_s, int(direction)},
                  {u"scroll_count"_s, scrollCount}};
}

// MouseDragEvent

std::optional<MouseDragEvent> MouseDragEvent::tryFromJson(const QJsonObject& json) {
  return guardedEvent<MouseDragEvent>([&]() -> std::optional<MouseDragEvent> {
    const QString session = eventSessionOf(json);
    const QList<VNDragPoint> paths = ModelUtils::parseList<VNDragPoint>(json.value(u"paths"_s), VNDragPoint::tryParse);
    const std::optional<VNMouseButton> button = VNMouseButtonUtils::tryParse(json.value(u"button"_s));
    if (session.isEmpty() || paths.isEmpty() || !button) return std::nullopt;
    for (const VNDragPoint& point : paths) {
      if (!isScreenFraction(point.x) || !isScreenFraction(point.y)) return std::nullopt;
    }
    std::optional<QList<VNMouseControl>> holdKeys;
    const QJsonValue held = json.value(u"hold_keys"_s);
    if (!held.isUndefined() && !held.isNull()) {
      holdKeys = ModelUtils::parseList<VNMouseControl>(
          held, [](const QJsonValue& value) { return std::optional(VNMouseControlUtils::tryParse(value)); });
    }
    return MouseDragEvent{session, paths, *button, holdKeys};
  });
}

MouseDragEvent MouseDragEvent::fromJson(const QJsonObject& json) {
  return requiredEvent(tryFromJson(json), "MouseDragEvent", json);
}

QCborMap MouseDragEvent::toMap() const {
  QCborArray points;
  for (const VNDragPoint& point : paths) points.append(point.toMap());
  QCborArray held;
  if (holdKeys) {
    for (VNMouseControl key : *holdKeys) held.append(int(key));
  }
  return QCborMap{{u"session_id"_s, sessionId},
                  {u"paths"_s, points},
                  {u"button"_s, int(button)},
                  {u"hold_keys"_s, held},
                  {u"eventType"_s, 4}};
}

QString MouseDragEvent::toString() const {
  return u"MouseDragEvent(sessionId: "_s + sessionId + u", pathsCount: "_s + QString::number(paths.size()) +
         u", button: "_s + ::toString(button) + u", holdKeysCount: "_s +
         QString::number(holdKeys ? holdKeys->size() : 0) + u")"_s;
}

bool MouseDragEvent::operator==(const MouseDragEvent& other) const {
  const auto heldCount = [](const std::optional<QList<VNMouseControl>>& keys) {
    return keys ? std::optional<qsizetype>(keys->size()) : std::nullopt;
  };
  return sessionId == other.sessionId && button == other.button && paths.size() == other.paths.size() &&
         heldCount(holdKeys) == heldCount(other.holdKeys);
}

// TypingTextEvent

std::optional<TypingTextEvent> TypingTextEvent::tryFromJson(const QJsonObject& json) {
  return guardedEvent<TypingTextEvent>([&]() -> std::optional<TypingTextEvent> {
    const QString session = eventSessionOf(json);
    const QString text = ModelUtils::textForm(json.value(u"text"_s));
    if (session.isEmpty() || text.isEmpty()) return std::nullopt;
    return TypingTextEvent{session, text, ModelUtils::toNonNullInt(json.value(u"delay"_s), 0)};
  });
}

TypingTextEvent TypingTextEvent::fromJson(const QJsonObject& json) {
  return requiredEvent(tryFromJson(json), "TypingTextEvent", json);
}

QCborMap TypingTextEvent::toMap() const {
  return QCborMap{{u"session_id"_s, sessionId}, {u"text"_s, text}, {u"delay"_s, delay}, {u"eventType"_s, 5}};
}

// PasteTextEvent

std::optional<PasteTextEvent> PasteTextEvent::tryFromJson(const QJsonObject& json) {
  return guardedEvent<PasteTextEvent>([&]() -> std::optional<PasteTextEvent> {
    const QString session = eventSessionOf(json);
    const QString text = ModelUtils::textForm(json.value(u"text"_s));
    if (session.isEmpty() || text.isEmpty()) return std::nullopt;
    return PasteTextEvent{session, text};
  });
}

PasteTextEvent PasteTextEvent::fromJson(const QJsonObject& json) {
  return requiredEvent(tryFromJson(json), "PasteTextEvent", json);
}

QCborMap PasteTextEvent::toMap() const {
  return QCborMap{{u"session_id"_s, sessionId}, {u"text"_s, text}, {u"eventType"_s, 7}};
}

// TypingkeysEvent

std::optional<TypingkeysEvent> TypingkeysEvent::tryFromJson(const QJsonObject& json) {
  return guardedEvent<TypingkeysEvent>([&]() -> std::optional<TypingkeysEvent> {
    const QString session = eventSessionOf(json);
    const QStringList keys = ModelUtils::parseStringList(json.value(u"keys"_s));
    if (session.isEmpty() || keys.isEmpty()) return std::nullopt;
    const ModelUtils::KeySplit split = ModelUtils::splitKeys(keys);
    return TypingkeysEvent{session, split.modifiers, split.regular, split.unknown,
                           ModelUtils::toNonNullInt(json.value(u"delay"_s), 0)};
  });
}

TypingkeysEvent TypingkeysEvent::fromJson(const QJsonObject& json) {
  return requiredEvent(tryFromJson(json), "TypingkeysEvent", json);
}

QCborMap TypingkeysEvent::toMap() const {
  return QCborMap{{u"session_id"_s, sessionId},
                  {u"controls"_s, modifiers.join(u","_s)},
                  {u"key"_s, regularKeys.join(u","_s)},
                  {u"delay"_s, delay},
                  {u"eventType"_s, 6}};
}

// PressKeysEvent

std::optional<PressKeysEvent> PressKeysEvent::tryFromJson(const QJsonObject& json) {
  return guardedEvent<PressKeysEvent>([&]() -> std::optional<PressKeysEvent> {
    const QString session = eventSessionOf(json);
    const QStringList keys = ModelUtils::parseStringList(json.value(u"keys"_s));
    if (session.isEmpty() || keys.isEmpty()) return std::nullopt;
    const QJsonValue pressValue = json.value(u"press"_s);
    VNPressType press = VNPressType::click;
    if (!pressValue.isUndefined() && !pressValue.isNull()) {
      press = VNPressTypeUtils::tryParse(pressValue).value_or(VNPressType::click);
    }
    return PressKeysEvent{session, keys, press};
  });
}

PressKeysEvent PressKeysEvent::fromJson(const QJsonObject& json) {
  return requiredEvent(tryFromJson(json), "PressKeysEvent", json);
}

QCborMap PressKeysEvent::toMap() const {
  return QCborMap{{u"session_id"_s, sessionId}, {u"keys"_s, keys.join(u","_s)}, {u"press"_s, int(press)},
                  {u"eventType"_s, 8}};
}
