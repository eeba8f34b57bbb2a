#pragma once

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

// What the notification settings read of the account centre's information view model: whether
// the signed-in account follows the messenger service account. The account centre's view model
// derives from this and installs itself; until it does, the default reads the messenger manager.
class InfoViewModelBase : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~InfoViewModelBase() override = default;

  virtual bool isBindWechatMp() const = 0;

  // The installed model, else the default.
  static InfoViewModelBase& current();
  // Not taken over; none puts the default back. The model uninstalls itself when destroyed.
  static void install(InfoViewModelBase* model);

 Q_SIGNALS:
  void changed();
};

// The messenger binding popup of the web pages (their AppWechatBindWidget). Until its owner
// installs the popup, the default logs and shows nothing; the returned task ends when the popup
// closed (having refreshed the binding answer).
class AppWechatBindPopup final {
 public:
  using Popup = std::function<QCoro::Task<>(QWidget* context)>;

  AppWechatBindPopup() = delete;

  static QCoro::Task<> showBindPopup(QWidget* context);
  static void install(Popup popup);
};
