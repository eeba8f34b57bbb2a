#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtCore/QtGlobal>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "credit_long_connect_info.h"

// Queues the pushed apply-open notices of the signed-in account and presents them one at a time
// on the owner's QR result page while the app is in the foreground.
class CreditApplyOpenNotifyCoordinator final {
 public:
  // Opens the page with the payload; completes when the page closes (throws when it cannot open).
  using OpenCallback = std::function<QCoro::Task<>(QVariantMap payload)>;
  using CloseCallback = std::function<void()>;

  static constexpr int kMaxPending = 10;

  static CreditApplyOpenNotifyCoordinator& share();

  void handle(const std::optional<CreditSettingDispatchInfo>& info);
  void reset();
  // "resumed" is the foreground. The application's state changes arrive here on their own from
  // the first use on ("resumed", "inactive", "hidden", "paused").
  void didChangeAppLifecycleState(const QString& state);
  // The lifecycle name of an application state.
  static QString lifecycleStateName(Qt::ApplicationState state);
  bool foreground() const { return _foreground; }

  void setOpenCallback(OpenCallback callback) { _openCallback = std::move(callback); }
  void setCloseCallback(CloseCallback callback) { _closeCallback = std::move(callback); }
  void setCurrentUserId(std::function<QString()> currentUserId) { _currentUserId = std::move(currentUserId); }
  void _tryPresent();

  int pendingCount() const { return static_cast<int>(_pending.size()); }
  bool presenting() const { return _presenting; }

 private:
  struct _PendingApplyOpen {
    QString key;
    QString userId;
    QVariantMap payload;
  };

  CreditApplyOpenNotifyCoordinator();
  QString _userId() const;
  QCoro::Task<> _open(OpenCallback callback, _PendingApplyOpen notice, int generation);

  QList<_PendingApplyOpen> _pending;
  QSet<QString> _keys;
  OpenCallback _openCallback;
  CloseCallback _closeCallback;
  std::function<QString()> _currentUserId;
  bool _foreground = true;
  bool _presenting = false;
  int _generation = 0;
};
