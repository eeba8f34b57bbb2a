#include "runner_standin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QSessionManager>

#include <memory>
#include <stdexcept>

#include "channel_exceptions.h"
#include "engine_method_channel.h"
#include "json_line_log.h"
#include "method_channel.h"
#include "runtime_dir.h"
#include "shell_helper_standin.h"
#include "standin_control.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::runner {
namespace {

const QString kLifecycle = u"com.pexa/lifecycle"_s;
const QString kWindowTheme = u"com.pexa/window_theme_channel"_s;
const QString kScreenChange = u"com.pexa/screen_change_channel"_s;

struct RunnerState {
  QMutex mutex;
  QVariantList pendingSchemes;
  QStringList calls;
  QSet<QString> failing;
  vn::service_standin::JsonLineLog log;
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
  return QString::fromUtf8(QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

void logLine(QJsonObject line) {
  line.insert(u"pid"_s, qint64(QCoreApplication::applicationPid()));
  state().log.write(line);
}

bool isUrlScheme(const QString& argument) {
  static const QRegularExpression scheme(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
  return scheme.match(argument).hasMatch();
}

class Runner final : public QObject {
 public:
  explicit Runner(const QStringList& startArguments) {
    const QString folder = vn::toolkit::ensureRuntimeDir();
    if (!folder.isEmpty()) {
      state().log.open(folder + u"/runner-calls.jsonl"_s);
      if (qEnvironmentVariable("VN_RUNNER_TEST_SEAM") == u"1"_s) {
        _control = std::make_unique<vn::plugins::shell_helper::StandinControl>(
            folder + u"/runner-ctl.sock"_s, [](const QCborMap& request) { return serveControl(request); });
      }
    }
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
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      connect(gui, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState applicationState) {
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
    bool fails = false;
    QVariant answer;
    {
      QMutexLocker lock(&state().mutex);
      state().calls << channel + u' ' + call.method + u' ' + jsonText(call.arguments);
      fails = state().failing.contains(call.method);
      if (!fails && channel == kLifecycle && call.method == u"consumePendingUrlSchemes"_s) {
        answer = state().pendingSchemes;
        state().pendingSchemes.clear();
      }
    }
    logLine({{u"channel"_s, channel}, {u"method"_s, call.method},
             {u"arguments"_s, QJsonValue::fromVariant(call.arguments)}});
    if (fails) {
      result.error(u"scripted"_s, u"a scripted failure"_s);
    } else if ((channel == kLifecycle && call.method == u"consumePendingUrlSchemes"_s) ||
               (channel == kWindowTheme && call.method == u"setDarkMode"_s)) {
      result.success(answer);
    } else {
      result.notImplemented();
    }
  }

  static QCborValue serveControl(const QCborMap& request) {
    const QString operation = request.value(u"o"_s).toString();
    const QString method = request.value(u"method"_s).toString();
    if (operation == u"clear"_s) {
      clearFailures();
      return true;
    }
    if (method.isEmpty()) throw std::runtime_error("a method is needed");
    if (operation == u"fail"_s) {
      failMethod(method);
      return true;
    }
    if (operation != u"raise"_s) throw std::runtime_error("unknown control request " + operation.toStdString());
    const QString channel = request.value(u"channel"_s).toString();
    if (!channel.startsWith(u"com.pexa/"_s)) throw std::runtime_error("not a runner channel");
    // Answered at once; the outcome goes to the call log.
    raise(channel, method, request.value(u"v"_s).toVariant());
    return true;
  }

  std::unique_ptr<vn::plugins::shell_helper::StandinControl> _control;
};

std::unique_ptr<Runner>& installed() {
  static std::unique_ptr<Runner> runner;
  return runner;
}

}  // namespace

void install(const QStringList& startArguments) {
  if (!installed()) installed() = std::make_unique<Runner>(startArguments);
}

void uninstall() {
  installed().reset();
  QMutexLocker lock(&state().mutex);
  state().pendingSchemes.clear();
  state().failing.clear();
  state().calls.clear();
}

QCoro::Task<QString> raise(QString channel, QString method, QVariant arguments) {
  QString outcome;
  const vn::toolkit::EngineMethodChannel engine(channel);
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

QCoro::Task<> endSession(qint64 boundMs) {
  // Both flags outlive this wait: the raise may answer after the bound.
  auto done = std::make_shared<bool>(false);
  auto bound = std::make_shared<bool>(false);
  auto timer = vn::toolkit::singleShot(boundMs, [bound] { *bound = true; });
  const QString method = u"appWillTerminate"_s;
  const QVariant arguments = QVariantMap{{u"isSystemLogoutOrShutdown"_s, true}};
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

QStringList calls() {
  QMutexLocker lock(&state().mutex);
  return state().calls;
}

void clearCalls() {
  QMutexLocker lock(&state().mutex);
  state().calls.clear();
}

void failMethod(const QString& method) {
  QMutexLocker lock(&state().mutex);
  state().failing.insert(method);
}

void clearFailures() {
  QMutexLocker lock(&state().mutex);
  state().failing.clear();
}

QString callLogPath() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u"/runner-calls.jsonl"_s;
}

QString controlSocketPath() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u"/runner-ctl.sock"_s;
}

}  // namespace vn::plugins::runner
