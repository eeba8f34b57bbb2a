#pragma once

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <ostream>

#include "service_e2e_fixture.h"

// JSON values in failure messages as JSON.
inline void PrintTo(const QJsonValue& value, std::ostream* out) {
  *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}
inline void PrintTo(const QJsonObject& value, std::ostream* out) {
  *out << QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}

// Facade operations run through the probe's standard input, one answer line each.
namespace vn::service_e2e {

// The arguments a library call was logged with, client index first.
inline QJsonArray callArgs(const QJsonObject& call) {
  return call.value(QStringLiteral("args")).toArray();
}

inline QList<QJsonObject> answerLines(ProbeRun& probe, const QString& op) {
  QList<QJsonObject> answers;
  for (const QString& line : probe.stdoutLines()) {
    if (!line.startsWith(u'{')) continue;
    const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
    if (object.value(QStringLiteral("op")).toString() == op) answers.append(object);
  }
  return answers;
}

// Writes `line` ("<op> <JSON values>") and gives the operation's answer line ({} on time-out).
inline QJsonObject runOp(ProbeRun& probe, const QString& line) {
  const QString op = line.section(u' ', 0, 0);
  const qsizetype before = answerLines(probe, op).size();
  probe.write(line.toUtf8());
  if (!waitUntil([&] { return answerLines(probe, op).size() > before; }, &probe.process())) {
    return {};
  }
  return answerLines(probe, op).last();
}

inline QJsonValue resultOf(ProbeRun& probe, const QString& line) {
  return runOp(probe, line).value(QStringLiteral("result"));
}

// The JSON lines the probe's doubles printed that hold `key`.
inline QList<QJsonObject> eventLines(ProbeRun& probe, const QString& key) {
  QList<QJsonObject> events;
  for (const QString& line : probe.stdoutLines()) {
    if (!line.startsWith(u'{')) continue;
    const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
    if (object.contains(key)) events.append(object);
  }
  return events;
}

}  // namespace vn::service_e2e
