#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

// The app side of the password-free sign-in plug-in, as an interface that tests replace. Each
// call yields the plug-in's integer answer, or none when it gave no integer.
class PasslessBridgePlatform : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The installed platform; the method-channel one unless a test installed another.
  static PasslessBridgePlatform& instance();
  // nullptr puts the method-channel one back.
  static void setInstance(std::unique_ptr<PasslessBridgePlatform> platform);

  virtual QCoro::Task<std::optional<qint64>> initialize() = 0;
  virtual QCoro::Task<std::optional<qint64>> postEvent(qint64 eventId, QString payload) = 0;
  virtual QCoro::Task<std::optional<qint64>> shutdown() = 0;
  // Starts the event stream; `eventReceived` carries each event as a map of text keys.
  virtual void listen() = 0;
  virtual void cancelListening() = 0;

 Q_SIGNALS:
  void eventReceived(const QVariantMap& event);
};

// The platform over the "no_password_login" method channel and "no_password_login/events".
class MethodChannelPasslessBridge final : public PasslessBridgePlatform {
  Q_OBJECT

 public:
  static constexpr const char16_t* kMethodChannel = u"no_password_login";
  static constexpr const char16_t* kEventChannel = u"no_password_login/events";

  using PasslessBridgePlatform::PasslessBridgePlatform;
  ~MethodChannelPasslessBridge() override;

  QCoro::Task<std::optional<qint64>> initialize() override;
  QCoro::Task<std::optional<qint64>> postEvent(qint64 eventId, QString payload) override;
  QCoro::Task<std::optional<qint64>> shutdown() override;
  void listen() override;
  void cancelListening() override;

 private:
  QCoro::Task<std::optional<qint64>> call(QString method, QVariant arguments);

  std::unique_ptr<QObject> _subscription;
};

// The facade the sign-in code uses; every call goes to the installed platform.
class PasslessBridge final {
 public:
  QCoro::Task<std::optional<qint64>> initialize() { return PasslessBridgePlatform::instance().initialize(); }
  QCoro::Task<std::optional<qint64>> postEvent(qint64 eventId, QString payload) {
    return PasslessBridgePlatform::instance().postEvent(eventId, std::move(payload));
  }
  QCoro::Task<std::optional<qint64>> shutdown() { return PasslessBridgePlatform::instance().shutdown(); }
  PasslessBridgePlatform& eventStream() { return PasslessBridgePlatform::instance(); }
};
