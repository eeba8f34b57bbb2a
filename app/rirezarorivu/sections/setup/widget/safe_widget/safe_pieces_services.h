#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

// What the security page's pieces reach outside themselves; tests replace them.
struct SafePiecesServices {
  std::function<bool()> signedIn;
  std::function<void(QWidget* context)> requestLogin;
  std::function<void(const QString& page, const QString& action, const QString& value)> track;
  std::function<void(QWidget* context, const QString& tab)> showBlacklist;
  // Binds this PC to the signed-in account; the joined flag it set.
  std::function<QCoro::Task<bool>(QWidget* context)> bind;
  // The leave question: none when cancelled, else whether the password data is to be cleared.
  std::function<QCoro::Task<std::optional<bool>>(QWidget* context, QString text, QString title)> confirmUnbind;
  std::function<bool(bool clearPasswordData)> unBindDeviceList;
  std::function<void(const QString& message)> toast;
  // The same in the middle of the window; empty: as toast.
  std::function<void(const QString& message)> toastInCentre;

  static SafePiecesServices defaults();
  static SafePiecesServices& current();
};
