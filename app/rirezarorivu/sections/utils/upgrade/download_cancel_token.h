#pragma once

#include <QtCore/QString>

#include <functional>
#include <vector>

// Cancels a running download from outside (the user closed its progress dialog). Same thread as
// the download; a token cancels once and remembers its reason.
class DownloadCancelToken final {
 public:
  void cancel(QString reason) {
    if (_cancelled) return;
    _cancelled = true;
    _reason = std::move(reason);
    const auto hooks = std::move(_onCancel);
    _onCancel.clear();
    for (const auto& hook : hooks) hook();
  }
  bool isCancelled() const { return _cancelled; }
  const QString& reason() const { return _reason; }
  // Runs `hook` at cancellation (at once when already cancelled).
  void onCancel(std::function<void()> hook) {
    if (_cancelled) {
      hook();
      return;
    }
    _onCancel.push_back(std::move(hook));
  }

 private:
  bool _cancelled = false;
  QString _reason;
  std::vector<std::function<void()>> _onCancel;
};
