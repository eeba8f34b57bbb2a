#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// The assistant's model settings from the account's server-side configuration.
struct OpenAiConfig {
  QString baseurl;
  QString apikey;
  QString model;

  // Missing or non-text values read as "".
  static OpenAiConfig fromJson(const QJsonObject& json) {
    return {json.value(QStringLiteral("baseurl")).toString(), json.value(QStringLiteral("apikey")).toString(),
            json.value(QStringLiteral("model")).toString()};
  }
};
