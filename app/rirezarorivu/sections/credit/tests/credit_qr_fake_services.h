/*
 * Supplies the approval page with callbacks that share one record through a shared pointer. A test
 * sets the answers on the record, opens the page with `services`, and then reads the calls back
 * from the same record. Answers are read when a callback runs, so a change made while the page is
 * open takes effect.
 */
#pragma once

// Page services that record what the approval page asked for, with answers a test sets. The
// check answers after `checkDelayMs` of the installed time source (0: at once).

#include <QtCore/QStringList>

#include <memory>

#include "credit_qr_result_page.h"
#include "time_source.h"

namespace vn::test {

struct CreditQrFakeBackEnd {
  QString userId = QStringLiteral("42");
  QString accountName = QStringLiteral("demo");
  QString clientId = QStringLiteral("client-1");
  QMap<QString, QString> externalInfo{{QStringLiteral("pushToken"), QStringLiteral(" token-1 ")}};
  CreditQrCheckResult check{true, QStringLiteral("key-1"), QStringLiteral("auth-1"), 0, {}};
  qint64 checkDelayMs = 0;
  bool stores = true;

  QStringList notices;  // "client token fastcode remote pwd", none as "-"
  int checks = 0;
  QVariantMap checkedParams;
  QStringList stored;  // "account remote key"
  QStringList toasts;
  int closes = 0;

  // Expects a pointer to this same object. The callbacks copy it, so the record lives as long as
  // the page holds them, even after the test has switched to a new one.
  CreditQrResultServices services(const std::shared_ptr<CreditQrFakeBackEnd>& self) const {
    CreditQrResultServices s;
    s.userId = [self] { return self->userId; };
    s.accountName = [self] { return self->accountName; };
    s.clientId = [self] { return self->clientId; };
    s.externalSystemInfo = [self]() -> QCoro::Task<QMap<QString, QString>> {
      const QMap<QString, QString> info = self->externalInfo;
      co_return info;
    };
    s.notifyQrCodeStatus = [self](QString clientId, QString token, std::optional<QString> fastcode,
                                  std::optional<qint64> remoteId, std::optional<QString> pwd) -> QCoro::Task<bool> {
      self->notices << QStringList{clientId, token, fastcode.value_or(QStringLiteral("-")),
                                   remoteId ? QString::number(*remoteId) : QStringLiteral("-"),
                                   pwd.value_or(QStringLiteral("-"))}
                           .join(u' ');
      co_return true;
    };
    s.performCheckAndBind = [self](QString, QString, QVariantMap params) -> QCoro::Task<CreditQrCheckResult> {
      // Counted before the wait, so a check still in progress is already visible.
      ++self->checks;
      self->checkedParams = params;
      if (self->checkDelayMs > 0) {
        QCoro::Task<> waiting = vn::toolkit::sleepFor(self->checkDelayMs);
        co_await std::move(waiting);
      }
      // Read after the wait, so an answer changed during the delay is the one returned.
      const CreditQrCheckResult answer = self->check;
      co_return answer;
    };
    s.putForAccount = [self](QString account, QString remote, QString key) -> QCoro::Task<bool> {
      // Recorded even when the store refuses, which lets a test tell a refused store from one
      // never tried.
      self->stored << QStringList{account, remote, key}.join(u' ');
      const bool stores = self->stores;
      co_return stores;
    };
    s.toast = [self](QWidget*, const QString& text) { self->toasts << text; };
    s.close = [self](QWidget*) { ++self->closes; };
    return s;
  }
};

}  // namespace vn::test
