#pragma once

#include <QtCore/QString>

#include <optional>

#include "module_config.h"

// The assistant's AI chat settings.
class LittleZModuleConfig final : public ModuleConfig {
 public:
  QString aichatType;
  std::optional<QString> openaiBaseUrl;
  std::optional<QString> openaiApiKey;
  std::optional<QString> openaiModel;

  static LittleZModuleConfig fromJson(const QCborMap& json);

  ModuleName module() const override { return ModuleName::littlez; }
  // All four keys; absent values as null.
  QCborMap toJson() const override;
};
