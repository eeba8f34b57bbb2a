#include "token_verdict_cache.h"

#include <exception>

#include "account_mgr_listeners.h"
#include "vn_account_mgr.h"

namespace {

// Enough for every route of every token a user runs at once; beyond it nothing new is kept.
constexpr qsizetype kMaxKept = 4096;

qint64 steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QStringList keyOf(const TokenVerdictCache::Question& question) {
  return {question.apiToken, question.accessToken, question.clientId, question.method, question.path};
}

}  // namespace

// Any change of the signed-in account (state or token) ends every kept acceptance.
class TokenVerdictCache::AccountWatch final : public IAccountMgrStateListener, public IAccountMgrInfoListener {
 public:
  explicit AccountWatch(TokenVerdictCache* cache) : _cache(cache) {}
  void accountMgrStateModify(LoginState state) override {
    Q_UNUSED(state)
    _cache->clear();
  }
  void accountMgrInfoModify(VNAccount& account) override {
    Q_UNUSED(account)
    _cache->clear();
  }

 private:
  TokenVerdictCache* _cache;
};

TokenVerdictCache::TokenVerdictCache() : _nowMs(&steadyMs), _watch(std::make_shared<AccountWatch>(this)) {}

TokenVerdictCache::~TokenVerdictCache() = default;

void TokenVerdictCache::watchAccounts() {
  // The manager is made on first use and tests replace it; follow the current one.
  const std::shared_ptr<VNAccountMgr> manager = VNAccountMgr::shared();
  if (!manager || manager == _watched.lock()) return;
  manager->addWeakListener(_watch);
  _watched = manager;
}

QCoro::Task<int> TokenVerdictCache::verdict(Question question, std::function<QCoro::Task<int>()> ask) {
  watchAccounts();
  const QStringList key = keyOf(question);
  const auto kept = _accepted.constFind(key);
  if (kept != _accepted.cend()) {
    if (kept.value() > _nowMs()) co_return 200;
    _accepted.remove(key);
  }
  if (const std::shared_ptr<Pending> pending = _pending.value(key)) {
    Awaiting waiting{pending};
    const int status = co_await waiting;
    co_return status;
  }
  _pending.insert(key, std::make_shared<Pending>());
  const quint64 epoch = _epoch;
  int status = 500;
  try {
    QCoro::Task<int> asking = ask();
    status = co_await std::move(asking);
  } catch (const std::exception&) {
    settle(key, question.apiToken, epoch, 500);
    throw;
  }
  settle(key, question.apiToken, epoch, status);
  co_return status;
}

void TokenVerdictCache::settle(const QStringList& key, const QString& apiToken, quint64 epoch, int status) {
  const std::shared_ptr<Pending> pending = _pending.take(key);
  if (status == 401) {
    forgetToken(apiToken);
  } else if (status == 200 && epoch == _epoch) {
    const qint64 now = _nowMs();
    if (_accepted.size() >= kMaxKept) _accepted.removeIf([now](const auto& entry) { return entry.value() <= now; });
    if (_accepted.size() < kMaxKept) _accepted.insert(key, now + kKeep.count());
  }
  if (!pending) return;
  pending->status = status;
  const std::vector<std::coroutine_handle<>> waiters = std::move(pending->waiters);
  for (const std::coroutine_handle<> waiter : waiters) waiter.resume();
}

void TokenVerdictCache::forgetToken(const QString& apiToken) {
  ++_epoch;
  _accepted.removeIf([&apiToken](const auto& entry) { return entry.key().value(0) == apiToken; });
}

void TokenVerdictCache::clear() {
  ++_epoch;
  _accepted.clear();
}
