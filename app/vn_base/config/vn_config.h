#pragma once

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "p_store.h"

class IPexaStore;
class IVNConfigListener;

// The app's own settings of this installation, in the store "config", and the signed-in account's
// list settings, in that account's own store. Every value is kept as text; a value that cannot be
// read gives the reader's "unset" result.
class VNConfig final {
 public:
  static VNConfig& share();

  // Opens and closes the "config" store (start-up and exit).
  QCoro::Task<> init();
  QCoro::Task<> close();

  // Held weakly; told after the writes marked below.
  void addListener(const std::shared_ptr<IVNConfigListener>& listener);

  // The signed-in account's own store; null while nobody is signed in. The account code sets it
  // when the account's local data is ready.
  void setAccountConfigStore(std::shared_ptr<IPexaStore> store);
  // Reads the automatic sign-in flag of the saved sign-in data: null when there is none.
  using SavedAutoLoginReader = std::function<QCoro::Task<std::optional<bool>>()>;
  void setSavedAutoLoginReader(SavedAutoLoginReader reader);

  // --- app keys ("config" store) ---
  // The saved sign-in data's flag when it has one, else whether "autoLogin" is "1" (unset: true).
  QCoro::Task<bool> getAutoLogin();
  QCoro::Task<> setAutoLogin(bool value);
  QCoro::Task<std::optional<QString>> getAppLockPwd();
  // Stores the lower-case hexadecimal MD5 of the password; the empty text stays empty. Tells.
  QCoro::Task<> setAppLockPwd(QString password);
  QCoro::Task<std::optional<QString>> getUpgradeRemindTime();
  QCoro::Task<> setUpgradeRemindTime(QString value);
  QCoro::Task<QLocale> getLanguage();
  QCoro::Task<QString> getMcpTransport();
  QCoro::Task<> setMcpTransport(QString value);  // tells
  QCoro::Task<int> getMcpPort();
  QCoro::Task<> setMcpPort(int port);  // tells
  QCoro::Task<bool> getMcpEnabled();
  QCoro::Task<> setMcpEnabled(bool value);  // tells
  QCoro::Task<int> getHttpPort();
  QCoro::Task<> setHttpPort(int port);  // tells
  QCoro::Task<bool> getBetaInviteShown();
  QCoro::Task<> setBetaInviteShown();  // tells
  QCoro::Task<QString> getAppKey();
  QCoro::Task<> setAppKey(QString value);
  QCoro::Task<QString> getLogPath();
  QCoro::Task<> setLogPath(QString value);  // tells

  // --- account keys (the signed-in account's store; without one readers give "unset" and
  // writers do nothing) ---
  QCoro::Task<std::optional<QString>> getHostListConfigColumns();
  QCoro::Task<> setHostListConfigColumns(QString value);
  QCoro::Task<std::optional<double>> getHostListGroupNavWidth();
  QCoro::Task<> setHostListGroupNavWidth(double width);
  QCoro::Task<bool> getHostListShowGroup();
  QCoro::Task<> setHostListShowGroup(bool value);
  QCoro::Task<std::optional<bool>> getHardwareListShowType();
  QCoro::Task<> setHardwareListShowType(bool value);
  QCoro::Task<std::optional<bool>> getDeviceListIsListStyle();
  QCoro::Task<> setDeviceListIsListStyle(bool value);

  PStore& store() { return _store; }

 private:
  VNConfig();
  Q_DISABLE_COPY_MOVE(VNConfig)

  void notifyListeners();
  QCoro::Task<std::optional<QString>> accountGet(QString key);
  QCoro::Task<> accountSet(QString key, QString value);

  PStore _store;
  std::shared_ptr<IPexaStore> _accountStore;
  SavedAutoLoginReader _savedAutoLogin;
  QList<std::weak_ptr<IVNConfigListener>> _listeners;
};
