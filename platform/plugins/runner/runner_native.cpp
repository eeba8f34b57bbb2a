/*
 * Connects the app's channels to the desktop session. install() creates one Runner, which queues
 * URL schemes from the start arguments, sets the call handlers and hooks Qt's signals. Calls from
 * the app arrive in Runner::handle, where a tap's answer comes first; calls to the app leave
 * through raise(), which logs their outcome. The two directions meet in pendingSchemes: the
 * constructor and raise() fill it, "consumePendingUrlSchemes" empties it.
 */
#include "runner_native.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QSessionManager>

#include <memory>
#include <stdexcept>

#include "channel_exceptions.h"
#include "engine_method_channel.h"
#include "method_channel.h"
#include "native_tap.h"
#include "shell_helper_native.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::runner {
namespace {

const QString kLifecycle = u"com.pexa/lifecycle"_s;
const QString kWindowTheme = u"com.pexa/window_theme_channel"_s;
const QString kScreenChange = u"com.pexa/screen_change_channel"_s;

const QString kSide = u"runner"_s;

// The queue sits outside Runner because raise() is a free function that can add to it with no
// Runner installed; the mutex guards each access.
struct RunnerState {
  QMutex mutex;
  QVariantList pendingSchemes;
};

RunnerState& state() {
  static RunnerState instance;
  return instance;
}

QString jsonText(const QVariant& value) {
  const QJsonValue json = QJsonValue::fromVariant(value);
  if (json.isObject()) return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
  if (json.isArray()) return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
  if (json.isString()) return u"\""_s + json.toString() + u"\""_s;
  if (json.isNull() || json.isUndefined()) return u"null"_s;
  // QJsonDocument holds only an object or an array, so a plain value is wrapped and unwrapped:
  // true becomes "[true]", and mid(1).chopped(1) leaves "true".
  return QString::fromUtf8(QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

void logLine(const QJsonObject& line) { vn::plugins::tapRecord(kSide, line); }

bool isUrlScheme(const QString& argument) {
  static const QRegularExpression scheme(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
  return scheme.match(argument).hasMatch();
}

class Runner final : public QObject {
 public:
  explicit Runner(const QStringList& startArguments) {
    for (const QString& argument : startArguments) {
      if (isUrlScheme(argument)) {
        QMutexLocker lock(&state().mutex);
        state().pendingSchemes << QVariant(QVariantMap{{u"url"_s, argument}, {u"isColdStart"_s, true}});
      }
    }
    for (const QString& channel : {kLifecycle, kWindowTheme}) {
      vn::toolkit::MethodChannel(channel).setMethodCallHandler(
          [channel](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
            handle(channel, call, std::move(result));
          },
          this);
    }
    vn::plugins::shell_helper::setHandOverRaiser(
        [](QString channel, QString method, QVariant arguments) { return raise(channel, method, arguments); });
    // Under a plain QCoreApplication the cast gives null, and the activation, commit-data and
    // screen signals are left out.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      connect(gui, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState applicationState) {
        // The task is dropped here and in the other slots: the coroutine has already started and
        // runs on by itself.
        if (applicationState == Qt::ApplicationActive) raise(kLifecycle, u"WindowsActivated"_s);
      });
      connect(gui, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) {
        raise(kLifecycle, u"appWillTerminate"_s, QVariantMap{{u"isSystemLogoutOrShutdown"_s, true}});
      });
      const auto screenChanged = [] { raise(kScreenChange, u"onScreenChanged"_s); };
      connect(gui, &QGuiApplication::screenAdded, this, [this, screenChanged](QScreen* screen) {
        watchScreen(screen);
        screenChanged();
      });
      connect(gui, &QGuiApplication::screenRemoved, this, screenChanged);
      for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    }
  }
  ~Runner() override {
    vn::plugins::shell_helper::setHandOverRaiser({});
    for (const QString& channel : {kLifecycle, kWindowTheme})
      vn::toolkit::MethodChannel(channel).setMethodCallHandler({});
  }

 private:
  void watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [] { raise(kScreenChange, u"onScreenChanged"_s); });
  }

  static void handle(const QString& channel, const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
    logLine({{u"channel"_s, channel}, {u"method"_s, call.method},
             {u"arguments"_s, QJsonValue::fromVariant(call.arguments)}});
    const std::optional<vn::plugins::NativeAnswer> scripted = vn::plugins::tapAnswer(kSide, channel, call.method);
    QVariant answer;
    // A scripted answer leaves the queue alone, so the schemes are still there for the next
    // unscripted call. Copying and clearing under one lock keeps a scheme queued by another thread
    // from being lost in between.
    if (!scripted && channel == kLifecycle && call.method == u"consumePendingUrlSchemes"_s) {
      QMutexLocker lock(&state().mutex);
      answer = state().pendingSchemes;
      state().pendingSchemes.clear();
    }
    if (scripted && scripted->kind == vn::plugins::NativeAnswer::Kind::failure) {
      result.error(scripted->code, scripted->message);
    } else if (scripted) {
      // Kind::none carries an empty value, so it goes out as a success without a value.
      result.success(scripted->value);
    } else if ((channel == kLifecycle && call.method == u"consumePendingUrlSchemes"_s) ||
               (channel == kWindowTheme && call.method == u"setDarkMode"_s)) {
      // "setDarkMode" gets an empty answer and changes nothing here; an empty queue is sent as an
      // empty list.
      result.success(answer);
    } else {
      result.notImplemented();
    }
  }

};

std::unique_ptr<Runner>& installed() {
  static std::unique_ptr<Runner> runner;
  return runner;
}

}  // namespace

void install(const QStringList& startArguments) {
  // A second install does nothing: its start arguments are not looked at and the tap is not told
  // again.
  if (installed()) return;
  installed() = std::make_unique<Runner>(startArguments);
  vn::plugins::tapInstalled(kSide);
}

void uninstall() {
  const bool was = installed() != nullptr;
  installed().reset();
  {
    QMutexLocker lock(&state().mutex);
    // Cleared even when nothing was installed, since raise() can queue without a Runner.
    state().pendingSchemes.clear();
  }
  if (was) vn::plugins::tapUninstalled(kSide);
}

// The parameters are values because the coroutine can outlive the caller's arguments. Errors from
// the app become text in the outcome, so callers that drop the task still leave a trace in the
// tap.
QCoro::Task<QString> raise(QString channel, QString method, QVariant arguments) {
  QString outcome;
  const vn::toolkit::EngineMethodChannel engine(channel);
  // Only this method is held back for a handler; the others are sent at once.
  if (channel == kLifecycle && method == u"onOpenUrlScheme"_s && !engine.hasHandler()) {
    QMutexLocker lock(&state().mutex);
    state().pendingSchemes << arguments;
    outcome = u"queued"_s;
  } else {
    try {
      auto invoking = engine.invokeMethod(method, arguments);
      outcome = jsonText(co_await std::move(invoking));
    } catch (const vn::toolkit::MissingPluginException&) {
      outcome = u"not implemented"_s;
    } catch (const std::exception& error) {
      outcome = u"failed: "_s + QString::fromUtf8(error.what());
    }
  }
  logLine({{u"event"_s, u"raise"_s}, {u"channel"_s, channel}, {u"method"_s, method},
           {u"arguments"_s, QJsonValue::fromVariant(arguments)}, {u"outcome"_s, outcome}});
  co_return outcome;
}

// Polls every 20 ms: an answer after 30 ms ends the loop at about 40 ms, a missing one when the
// timer sets the second flag. A failed raise ends the wait too, since raise() turns errors into
// its outcome. Reaching the bound does not cancel the raise.
QCoro::Task<> endSession(qint64 boundMs) {
  // Both flags outlive this wait: the raise may answer after the bound.
  auto done = std::make_shared<bool>(false);
  auto bound = std::make_shared<bool>(false);
  auto timer = vn::toolkit::singleShot(boundMs, [bound] { *bound = true; });
  const QString method = u"appWillTerminate"_s;
  const QVariant arguments = QVariantMap{{u"isSystemLogoutOrShutdown"_s, true}};
  // The values come in as parameters, not captures: the lambda object is a temporary, gone while
  // the coroutine is still suspended, whereas parameters live in the coroutine's own frame.
  [](QString onMethod, QVariant values, std::shared_ptr<bool> finished) -> QCoro::Task<> {
    auto raising = raise(kLifecycle, onMethod, values);
    co_await std::move(raising);
    *finished = true;
  }(method, arguments, done);
  while (!*done && !*bound) {
    auto pausing = vn::toolkit::sleepFor(20);
    co_await std::move(pausing);
  }
}

}  // namespace vn::plugins::runner
