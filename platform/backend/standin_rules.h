#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <utility>

#include <optional>

namespace vn::backend {

// One scripted answer. A rule matches a request when its host (empty: any), method (empty: any)
// and path (exact, or a prefix when it ends with "*") match, and every name of `fields` has that
// value among the request's form fields (URL-encoded body, then query); `times` counts down to 0,
// -1 never. With `fields` one route answers apart per host or device ID of the form. Without
// `logBody` the call log keeps the body's size alone ("bodyBytes"), so large uploads stay out of it.
struct StandinRule {
  QString host;
  QString method;
  QString path;
  int status = 200;
  QJsonObject headers;
  QJsonValue body;  // an object or array goes out as JSON, a text as it is
  int delayMs = 0;
  bool close = false;  // close the connection without answering
  QString etag;        // served as "etag"; a matching "If-None-Match" gets 304
  int times = -1;
  bool logBody = true;
  QJsonObject fields;  // name -> value (a text, or a number compared as its text)

  static std::optional<StandinRule> fromJson(const QJsonObject& json, QString* error);
  bool matches(const QString& hostName, const QString& requestMethod, const QString& requestPath,
               const QList<std::pair<QString, QString>>& form = {}) const;
};

// The form fields of a request as rules see them: the URL-encoded pairs of `body`, then of
// `query`, in order; "+" is a literal plus, as the app encodes URI components.
QList<std::pair<QString, QString>> standinFormFields(const QByteArray& body, const QString& query);

// Rules in the order they take effect: the newest first.
class StandinRules {
 public:
  void add(StandinRule rule) { _rules.prepend(std::move(rule)); }
  void clear() { _rules.clear(); }
  // The first rule that matches; its `times` is used up by one.
  std::optional<StandinRule> take(const QString& host, const QString& method, const QString& path,
                                  const QList<std::pair<QString, QString>>& form = {});

 private:
  QList<StandinRule> _rules;
};

}  // namespace vn::backend
