#pragma once

// The ad engine's data tool with scripted answers per position, a scripted re-show answer and a
// log of the calls; events go out through the real broadcaster on command.
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include "ad/ad_engine.h"

class ScriptedAdDataTool final : public AdDataTool {
 public:
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool isTextAd) override {
    calls << QStringLiteral("getAdInfo %1%2").arg(position, isTextAd ? QStringLiteral(" text") : QString());
    co_return answers.value(position);
  }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString position, bool, bool) override {
    calls << QStringLiteral("getTransAdInfo %1").arg(position);
    co_return nextAnswers.value(position);
  }
  QCoro::Task<bool> couldShow(QString position) override {
    calls << QStringLiteral("couldShow %1").arg(position);
    co_return mayShow.value(position, true);
  }
  bool isMiddlePopupPosition(const QString& position) const override {
    return position == QStringLiteral("VN_UIKIT_STARTUP_POP");
  }
  static void sendEvent(bool logined) { AdverListenMgr::getInstance().notify(logined); }

  QHash<QString, std::optional<AdvertisementInfo>> answers;
  QHash<QString, std::optional<AdvertisementInfo>> nextAnswers;
  QHash<QString, bool> mayShow;
  QStringList calls;
};
