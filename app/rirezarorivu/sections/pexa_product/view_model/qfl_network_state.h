#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>
#include <utility>

// What the app knows of networking on one host.
struct QflNetworkState {
  bool enabled = false;
  QString networkIp;
  bool infoUnreliable = false;

  QflNetworkState copyWith(std::optional<bool> enabled_ = std::nullopt, std::optional<bool> infoUnreliable_ = std::nullopt,
                           std::optional<QString> networkIp_ = std::nullopt) const {
    return {enabled_.value_or(enabled), networkIp_.value_or(networkIp), infoUnreliable_.value_or(infoUnreliable)};
  }
  bool operator==(const QflNetworkState&) const = default;
};

// Fired whenever anything about one host changes: its state or its requesting flag.
class QflNetworkDeviceNotifier final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  void notify() { Q_EMIT changed(); }

 Q_SIGNALS:
  void changed();
};

enum class QflNetworkRpcError { none, unknown };

// The bridge's answer to its callers.
struct QflNetworkRpcResult {
  static QflNetworkRpcResult ok(bool enabled, QString networkIp = {}, bool infoUnreliable = false) {
    QflNetworkRpcResult r;
    r.success = true;
    r.enabled = enabled;
    r.networkIp = std::move(networkIp);
    r.infoUnreliable = infoUnreliable;
    return r;
  }
  static QflNetworkRpcResult fail(QString errorMessage = {}, QflNetworkRpcError errorCode = QflNetworkRpcError::unknown,
                                  bool canceled = false) {
    QflNetworkRpcResult r;
    r.errorMessage = std::move(errorMessage);
    r.errorCode = errorCode;
    r.canceled = canceled;
    return r;
  }

  bool success = false;
  bool enabled = false;
  QString networkIp;
  QString errorMessage;
  QflNetworkRpcError errorCode = QflNetworkRpcError::none;
  bool infoUnreliable = false;
  bool canceled = false;
};
