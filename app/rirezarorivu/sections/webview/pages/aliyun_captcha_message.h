#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>
#include <utility>

// What the captcha page posts, read the way the outside captcha script and our page word it: the
// message may carry its result at the top, in "data" (an object or the JSON text of one) or in
// that object's "val". Pure functions, so each wording is tested without a page.
namespace AliyunCaptchaMessage {

// The message object of a posted text: none for an empty text, one that is not JSON or JSON that
// is not an object.
std::optional<QJsonObject> parse(const QString& text);
// None: ""; a text: trimmed; anything else: its JSON text.
QString normalise(const QJsonValue& value);
// Not empty and not the text "null".
bool isValid(const QString& value);
// An object stays itself; a text holding the JSON of an object gives that object; else none.
std::optional<QJsonObject> decodeObject(const QJsonValue& value);
// Where the verdict sits: the object of "data" (or of its "val"), else the message itself.
QJsonObject resultObject(const QJsonObject& message);
// The captcha said no: "verifyResult" decides first, then "success" (false, or "false"/"0").
bool isFailed(const QJsonObject& message);
QString verifyParam(const QJsonObject& message);
QString sceneId(const QJsonObject& message);

}  // namespace AliyunCaptchaMessage

// Which results reach the caller: one per new parameter, again after a reset.
class AliyunCaptchaDelivery final {
 public:
  // The parameter and scene id to hand on for this posted text, none when it hands on nothing.
  std::optional<std::pair<QString, QString>> take(const QString& text);
  void reset();

  bool delivered() const { return _delivered; }
  const QString& lastParameter() const { return _lastParameter; }

 private:
  bool _delivered = false;
  QString _lastParameter;
};
