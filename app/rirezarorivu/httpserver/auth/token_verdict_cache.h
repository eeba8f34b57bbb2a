#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VNAccountMgr;

// The back end's recent acceptances of tool-server API tokens, so that a burst of calls costs one
// check. A question is the API token with the account's access token, this PC's client id and the
// method and path the token is used for; an accepted question is accepted again without asking
// for a short time, and a question asked while the same one is on its way waits for that answer.
// Only acceptances are kept. A 401 for an API token forgets every acceptance of that token; a
// sign-in, sign-out or new account token forgets them all. Main thread only.
class TokenVerdictCache final {
 public:
  struct Question {
    QString apiToken;
    QString accessToken;
    QString clientId;
    QString method;
    QString path;
  };
  // How long an acceptance is kept.
  static constexpr std::chrono::milliseconds kKeep{30'000};

  TokenVerdictCache();
  ~TokenVerdictCache();
  Q_DISABLE_COPY_MOVE(TokenVerdictCache)

  // 200 for a kept acceptance; otherwise the status `ask` gives, asked once for every caller of
  // the same question meanwhile.
  QCoro::Task<int> verdict(Question question, std::function<QCoro::Task<int>()> ask);
  void forgetToken(const QString& apiToken);
  void clear();
  // Milliseconds of a steady clock; tests drive it.
  void setClock(std::function<qint64()> nowMs) { _nowMs = std::move(nowMs); }

 private:
  struct Pending {
    std::optional<int> status;
    std::vector<std::coroutine_handle<>> waiters;
  };
  struct Awaiting {
    std::shared_ptr<Pending> pending;
    bool await_ready() const noexcept { return pending->status.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) { pending->waiters.push_back(waiter); }
    int await_resume() const { return *pending->status; }
  };
  class AccountWatch;

  void watchAccounts();
  void settle(const QStringList& key, const QString& apiToken, quint64 epoch, int status);

  std::function<qint64()> _nowMs;
  // Question -> when its acceptance expires.
  QHash<QStringList, qint64> _accepted;
  QHash<QStringList, std::shared_ptr<Pending>> _pending;
  // Raised by every forgetting, so that an acceptance asked before it is not kept after it.
  quint64 _epoch = 0;
  std::shared_ptr<AccountWatch> _watch;
  std::weak_ptr<VNAccountMgr> _watched;
};
