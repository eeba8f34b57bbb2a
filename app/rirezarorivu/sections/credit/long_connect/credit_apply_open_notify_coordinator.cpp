#include "credit_apply_open_notify_coordinator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QApplicationStateChangeEvent>

#include <exception>

#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Passes the application's state changes to the coordinator; owned by the application, so it
// goes with it.
class LifecycleObserver final : public QObject {
 public:
  explicit LifecycleObserver(QObject* application) : QObject(application) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ApplicationStateChange && watched == QCoreApplication::instance()) {
      const auto* change = static_cast<QApplicationStateChangeEvent*>(event);
      CreditApplyOpenNotifyCoordinator::share().didChangeAppLifecycleState(
          CreditApplyOpenNotifyCoordinator::lifecycleStateName(change->applicationState()));
    }
    return false;
  }
};

}  // namespace

CreditApplyOpenNotifyCoordinator::CreditApplyOpenNotifyCoordinator() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr) return;
  // Qt reports "inactive" until a window has been activated, which cannot be told from a state
  // not known yet: only a hidden or suspended application starts in the background.
  const Qt::ApplicationState state = QGuiApplication::applicationState();
  _foreground = state != Qt::ApplicationHidden && state != Qt::ApplicationSuspended;
  application->installEventFilter(new LifecycleObserver(application));
}

QString CreditApplyOpenNotifyCoordinator::lifecycleStateName(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive: return u"resumed"_s;
    case Qt::ApplicationInactive: return u"inactive"_s;
    case Qt::ApplicationHidden: return u"hidden"_s;
    case Qt::ApplicationSuspended: return u"paused"_s;
  }
  return u"inactive"_s;
}

CreditApplyOpenNotifyCoordinator& CreditApplyOpenNotifyCoordinator::share() {
  static CreditApplyOpenNotifyCoordinator coordinator;
  return coordinator;
}

QString CreditApplyOpenNotifyCoordinator::_userId() const {
  if (_currentUserId) return _currentUserId();
  const auto account = VNAccountMgr::share().currentAccount();
  return account ? account->userid() : QString();
}

void CreditApplyOpenNotifyCoordinator::handle(const std::optional<CreditSettingDispatchInfo>& info) {
  if (!info) return;
  const std::optional<QVariantMap> payload = CreditApplyOpenNotifyParser::tryParse(info);
  const QString key = info->params.trimmed();
  if (!payload || key.isEmpty()) {
    VnLogger::warning(u"[credit_apply_open_notify] invalid payload, ignore"_s);
    return;
  }
  const QString userId = _userId();
  if (userId.isEmpty() || userId != CreditApplyOpenNotifyParser::userIdOf(*payload)) {
    VnLogger::warning(u"[credit_apply_open_notify] account mismatch, ignore"_s);
    return;
  }
  if (_keys.contains(key)) return;
  if (_pending.size() >= kMaxPending) {
    VnLogger::warning(u"[credit_apply_open_notify] pending queue full, ignore"_s);
    return;
  }
  _keys.insert(key);
  _pending.append({key, userId, *payload});
  _tryPresent();
}

void CreditApplyOpenNotifyCoordinator::_tryPresent() {
  if (_presenting || !_foreground) return;
  const QString userId = _userId();
  for (qsizetype i = _pending.size() - 1; i >= 0; --i) {
    if (_pending[i].userId != userId) {
      _keys.remove(_pending[i].key);
      _pending.removeAt(i);
    }
  }
  if (_pending.isEmpty() || !_openCallback) return;
  _presenting = true;
  _open(_openCallback, _pending.first(), _generation);
}

QCoro::Task<> CreditApplyOpenNotifyCoordinator::_open(OpenCallback callback, _PendingApplyOpen notice, int generation) {
  try {
    QCoro::Task<> opening = callback(notice.payload);
    co_await std::move(opening);
  } catch (const std::exception&) {
    VnLogger::warning(u"[credit_apply_open_notify] open route failed"_s);
  }
  if (generation == _generation) {
    for (qsizetype i = 0; i < _pending.size(); ++i) {
      if (_pending[i].key == notice.key) {
        _pending.removeAt(i);
        break;
      }
    }
    _keys.remove(notice.key);
  }
  _presenting = false;
  _tryPresent();
}

void CreditApplyOpenNotifyCoordinator::reset() {
  ++_generation;
  _pending.clear();
  _keys.clear();
  if (_presenting && _closeCallback) {
    try {
      _closeCallback();
    } catch (const std::exception&) {
      VnLogger::warning(u"[credit_apply_open_notify] close route failed"_s);
    }
  }
}

void CreditApplyOpenNotifyCoordinator::didChangeAppLifecycleState(const QString& state) {
  _foreground = state == u"resumed"_s;
  if (_foreground) _tryPresent();
}
