#pragma once

#include <QtCore/QHash>

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "api_manager.h"
#include "p_http_error.h"
#include "p_http_response.h"

namespace region_detail {

// ApiManager's engine-wide state.
struct ApiManagerState {
  bool overseas = false;
  bool statusListenerRegistered = false;
  bool hostsPushed = false;
  std::optional<RegionConfig> regionConfig;
  QString webLoginUrl;
  // States of the sign-ins this app started, to the time (ms) they stop counting.
  QHash<QString, qint64> signInStates;
  BoolValueNotifier isLoggingIn;
  BoolValueNotifier showLoginError;
  std::shared_ptr<IWebLoginAccount> account;
  std::shared_ptr<ApiManager> instance;
};

ApiManagerState& state();

// The region lookup racing its time-out: whichever settles first wins, the other is ignored.
class LookupRace final : public QObject {
  Q_OBJECT

 public:
  std::optional<PHttpResponse> response;
  std::optional<PHttpError> httpError;
  std::optional<QString> failure;
  bool timedOut = false;
  bool isSettled = false;

  void settle() {
    if (isSettled) {
      return;
    }
    isSettled = true;
    Q_EMIT settled();
  }

 Q_SIGNALS:
  void settled();
};

}  // namespace region_detail
