#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <memory>

#include <qcoro/qcorotask.h>

class VNAccount;

// Loads an account's extended description (user, service, utils) into its maps; the typed
// readers are VNAccount's ExtensionServiceOnVNAccount block. The last successful load is
// remembered for the whole engine, across accounts and sign-outs: unforced loads within five
// minutes of it are answered from what the account already holds.
class ExtensionServiceOnVNAccount final {
 public:
  ExtensionServiceOnVNAccount() = delete;

  // False without a token, on an answer that is not a JSON object (the listeners still hear of
  // it) and on any failure (logged, nobody told); the maps keep their content unless the load
  // succeeded. `addAccount`: for an account added beside the signed-in one (its own token,
  // never refreshed); `force` skips the five-minute rule, as `addAccount` does.
  static QCoro::Task<bool> loadExtensionServiceInfo(std::shared_ptr<VNAccount> account,
                                                    bool addAccount = false, bool force = false);
  // The "service_guide" map of the account's extended service information, else the built-in
  // guide. Its display entries map a service language code ("zh_cn", "zh_tw", "en") to texts.
  static QCborMap serviceGuideMap(const VNAccount& account);
  // The guide shown while nobody is signed in or the back end sent none.
  static QCborMap defaultServiceGuideMap();
  // A load succeeded on the current local calendar day, for `userId` when it is not empty.
  static bool hasCalledToday(const QString& userId);

  // Forgets the last load, as a new engine starts.
  static void resetLoadRecord();

  static constexpr qint64 kThrottleSeconds = 300;
};
