#pragma once

#include <QtCore/QStringList>

#include <optional>

#include "remote_tpl_view_model.h"

// Scripted back end of the template: the load's answer, the save's answers, and what was asked.
class FakeRemoteTplServices final : public RemoteTplViewModel::Services {
 public:
  std::optional<UserConfigPayload> loadAnswer = UserConfigPayload{};
  bool saveAnswer = true;
  QList<QCborMap> saved;
  QStringList tracked;
  QStringList toasts;
  int loads = 0;

  QCoro::Task<std::optional<UserConfigPayload>> load() override {
    ++loads;
    std::optional<UserConfigPayload> answer = loadAnswer;
    co_return answer;
  }
  QCoro::Task<bool> save(ConfigModule module) override {
    saved.append(module.configData().toJson());
    const bool answer = saveAnswer;
    co_return answer;
  }
  void track(const QString& value) override { tracked.append(value); }
  void toast(QWidget* /*context*/, const QString& text) override { toasts.append(text); }

  // A payload holding `config` as the stored template.
  static UserConfigPayload storing(const RemoteTemplateModuleConfig& config) {
    UserConfigPayload payload;
    payload.configurations.append(
        ConfigModule(std::make_shared<RemoteTemplateModuleConfig>(config), ConfigModuleType::user));
    return payload;
  }
};
