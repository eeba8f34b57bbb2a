/*
 * Scripts the device's side of the cellular add, so the view model can be tested without a
 * Bluetooth connection. A test sets functions on FakeOps that are called anew for each read, often
 * returning what devInfo builds, and so can change the device between two reads. Each call is
 * noted before it is answered, which keeps the order visible even when the answer is an error.
 * Delayed answers wait on the installed time source and need the test to advance it.
 */
#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

#include "blufi_session.h"
#include "sim_device_ble_add_vm.h"
#include "time_source.h"

namespace sim_ble_test {

// What the device answers to "get_dev_info": its identity and the "service" states.
inline BlufiDevInfoResult devInfo(const QString& sn, const QString& prodId, const QString& iccid,
                                  const QString& cellwork, const QString& iccidStatus = QStringLiteral("valid"),
                                  const QString& etherwork = QStringLiteral("invalid")) {
  BlufiDevInfoResult result;
  // An empty argument leaves the parsed field unset, while the raw JSON below still carries the
  // empty string.
  if (!sn.isEmpty()) result.sn = sn;
  if (!prodId.isEmpty()) result.prodId = prodId;
  if (!iccid.isEmpty()) result.iccid = iccid;
  result.raw = QJsonObject{{QStringLiteral("main"), QJsonObject{{QStringLiteral("sn"), sn}, {QStringLiteral("prod_id"), prodId}}},
                           {QStringLiteral("service"), QJsonObject{{QStringLiteral("cellwork"), cellwork},
                                                                   {QStringLiteral("etherwork"), etherwork},
                                                                   {QStringLiteral("iccid_status"), iccidStatus}}}};
  return result;
}

// The connected device, scripted: `info` answers every "get_dev_info" (a throw fails it), `conf`
// every "get_usr_conf"; "set_client_init" is kept and, with `initDelayMs`, answered that much
// later on the installed clock (or fails with `initError`).
class FakeOps final : public SimDeviceBleOps {
 public:
  struct Init {
    QString server;
    QString port;
    std::optional<QString> password;
    std::optional<QString> username;
  };

  // Has no default and must be set before the first read, as calling an empty std::function
  // throws.
  std::function<BlufiDevInfoResult()> info;
  std::function<BlufiUsrConfResult()> conf = [] { return BlufiUsrConfResult{}; };
  std::optional<QString> initError;
  qint64 initDelayMs = 0;
  QStringList calls;
  QList<Init> inits;

  QCoro::Task<BlufiDevInfoResult> getDevInfo() override {
    calls << QStringLiteral("get_dev_info");
    BlufiDevInfoResult result = info();
    co_return result;
  }
  QCoro::Task<BlufiUsrConfResult> getUsrConf() override {
    calls << QStringLiteral("get_usr_conf");
    BlufiUsrConfResult result = conf();
    co_return result;
  }
  QCoro::Task<> setClientInit(QString server, QString port, std::optional<QString> password,
                              std::optional<QString> username) override {
    calls << QStringLiteral("set_client_init");
    // Kept before the delay and the error, so a test can inspect the settings of a call that later
    // fails.
    inits.append({server, port, password, username});
    // With no delay the call finishes without the clock moving.
    if (initDelayMs > 0) {
      QCoro::Task<> waiting = vn::toolkit::sleepFor(initDelayMs);
      co_await std::move(waiting);
    }
    // Thrown after the delay, so both members together script a device that fails late.
    if (initError) throw BlufiTimeoutError(initError->toStdString());
  }
};

}  // namespace sim_ble_test
