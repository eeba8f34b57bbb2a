#include "little_z_module_config.h"

#include "config_map_reader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborValue textOrNull(const std::optional<QString>& text) {
  return text ? QCborValue(*text) : QCborValue(QCborValue::Null);
}

}  // namespace

LittleZModuleConfig LittleZModuleConfig::fromJson(const QCborMap& json) {
  using config_map_reader::nullableString;
  LittleZModuleConfig config;
  config.aichatType = nullableString(json, u"aichat.type"_s).value_or(QString());
  config.openaiBaseUrl = nullableString(json, u"aichat.openai.baseurl"_s);
  config.openaiApiKey = nullableString(json, u"aichat.openai.apikey"_s);
  config.openaiModel = nullableString(json, u"aichat.openai.model"_s);
  return config;
}

QCborMap LittleZModuleConfig::toJson() const {
  QCborMap json;
  json.insert(u"aichat.type"_s, aichatType);
  json.insert(u"aichat.openai.baseurl"_s, textOrNull(openaiBaseUrl));
  json.insert(u"aichat.openai.apikey"_s, textOrNull(openaiApiKey));
  json.insert(u"aichat.openai.model"_s, textOrNull(openaiModel));
  return json;
}
