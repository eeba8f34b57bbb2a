#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "extend_screen_api_info.h"

// The extended screen's back-end check. Stateless; one instance for the engine.
class ExtendScreenMgr final {
 public:
  static ExtendScreenMgr& share();

  // A fresh seed: 16 of the 62 ASCII digits and letters, drawn from the system's
  // cryptographically secure source (the seed keys a one-time code, so it must not be guessable).
  static QString generateRandomString();

  // Sends the check with a fresh seed and the current time in milliseconds. None when the back end
  // answered without success; an HTTP error gives only its error code. Other failures propagate.
  QCoro::Task<std::optional<ExtendScreenApiInfo>> checkExtendScreenForApi(QString controlClientId,
                                                                         QString selfFastCode);

  static constexpr int kSeedLength = 16;

 private:
  ExtendScreenMgr() = default;
  Q_DISABLE_COPY_MOVE(ExtendScreenMgr)
};
