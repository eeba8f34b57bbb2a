#include "sub_window_test_seam.h"

#include <QtCore/QBuffer>
#include <QtCore/QCborArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

#include "app_sub_windows_listener_manager.h"
#include "navigator_utils.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "preference_value_codec.h"
#include "safe_shared_preferences_utils.h"
#include "ui_event_bus.h"
#include "shared_preferences_message_utils.h"
#include "vn_logger.h"
#include "window_visible_texts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString textOf(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  return value.isString() ? value.toString() : QString();
}

QCborValue seamLog(const QCborMap& payload) {
  const QString level = textOf(payload, u"level"_s);
  const QString message = textOf(payload, u"message"_s);
  if (level == u"error"_s) {
    const QCborValue trace = payload.value(u"trace"_s);
    VnLogger::error(message, trace.isString() ? std::optional<QString>(trace.toString()) : std::nullopt);
  } else if (level == u"warning"_s) {
    VnLogger::warning(message);
  } else if (level == u"debug"_s) {
    VnLogger::debug(message);
  } else {
    VnLogger::info(message);
  }
  return QCborValue(true);
}

QCoro::Task<QCborValue> seamPreferences(QCborMap payload) {
  const QString op = textOf(payload, u"op"_s);
  const QString key = textOf(payload, u"key"_s);
  const QVariant value = preference_value_codec::toVariant(payload.value(u"value"_s));
  if (op == u"set"_s) {
    QCoro::Task<> setting = SafeSharedPreferencesUtils::setData(key, value);
    co_await setting;
    co_return QCborValue(true);
  }
  if (op == u"delete"_s) {
    QCoro::Task<> deleting = SafeSharedPreferencesUtils::deleteData(key);
    co_await deleting;
    co_return QCborValue(true);
  }
  if (op == u"getAndSetIfEmpty"_s) {
    QCoro::Task<QVariant> asking = SharedPreferencesMessageUtils::getAndSetIfEmpty();
    const QVariant answer = co_await asking;
    co_return preference_value_codec::toCbor(answer);
  }
  QCoro::Task<QVariant> reading = SafeSharedPreferencesUtils::getData(
      key, preference_value_codec::toVariant(payload.value(u"default"_s)));
  const QVariant answer = co_await reading;
  co_return preference_value_codec::toCbor(answer);
}

// Paints as a kit widget does: the page role and, in its middle, the main text role.
class RoleProbe final : public QWidget {
 public:
  explicit RoleProbe(QWidget* parent) : QWidget(parent) { setGeometry(0, 0, 40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
    painter.fillRect(rect(), colors.bg2);
    painter.fillRect(QRect(10, 10, 20, 20), colors.text1);
  }
};

QCborValue seamThemeProbe(const QCborMap&) {
  PexaTheme* theme = PexaTheme::current();
  if (theme == nullptr || theme->root() == nullptr) return QCborValue(QCborValue::Null);
  RoleProbe probe(theme->root());
  const QImage picture = probe.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCborMap answer;
  answer.insert(u"mode"_s, PexaThemeModes::modeName(theme->mode()));
  answer.insert(u"page"_s, qint64(picture.pixel(2, 2)));
  answer.insert(u"text"_s, qint64(picture.pixel(20, 20)));
  return answer;
}

// Every text a shown window of this engine has in a label or on a button, or names a drawn widget
// by, with where it is in its window: what a user of the session window reads.
QCborValue seamTexts(const QCborMap&) {
  QCborArray texts;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (const QCborValue& text : windowVisibleTexts(window)) texts.append(text);
  }
  return texts;
}

QCborValue seamGrab(const QCborMap&) {
  QCborArray pictures;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    window->grab().toImage().save(&buffer, "PNG");
    pictures.append(png);
  }
  return pictures;
}

// Passes the security check shown in this engine with the given values, as the check page's
// success message would.
QCborValue seamCaptchaDeliver(const QCborMap& payload) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (QWidget* view : window->findChildren<QWidget*>(u"aliyunCaptchaVerifyWidget"_s)) {
      if (!view->isVisible()) continue;
      const QJsonObject message{{u"event"_s, u"AliyunCaptchaSuccess"_s},
                                {u"val"_s, textOf(payload, u"param"_s)},
                                {u"sceneId"_s, textOf(payload, u"sceneId"_s)}};
      const bool done = QMetaObject::invokeMethod(
          view, "handleMessage", Q_ARG(QString, QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))));
      return QCborValue(done);
    }
  }
  return QCborValue(false);
}

// Closes the ad window page shown in this engine as its close bar would, with the "do not remind
// for 7 days" box ticked or not.
QCborValue seamAdWindowClose(const QCborMap& payload) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    for (QWidget* page : window->findChildren<QWidget*>(u"adWindowPage"_s)) {
      if (!page->isVisible()) continue;
      const bool ticked = payload.value(u"tick"_s).toBool();
      const bool done = QMetaObject::invokeMethod(page, "setNoRemind", Q_ARG(bool, ticked)) &&
                        QMetaObject::invokeMethod(page, "handleClose");
      return QCborValue(done);
    }
  }
  return QCborValue(false);
}

// Follows an app URL as a notice or web page of this sub-window would.
QCoro::Task<QCborValue> seamRouteJump(QCborMap payload) {
  const QString url = textOf(payload, u"url"_s);
  const int targetSelf = int(payload.value(u"targetSelf"_s).toInteger(1));
  QCoro::Task<> jumping = NavigatorUtils::handleRouteJump(url, nullptr, targetSelf);
  co_await jumping;
  co_return QCborValue(true);
}

}  // namespace

namespace {

// Scripted answers per event target, each used once in turn: a value completes the event, a map
// {"error": text} fails it, the text "never" leaves it unanswered. Once used up, the target's
// events are left to the session views' own listeners.
struct ScriptedUiEvents {
  QHash<QString, QList<QCborValue>> answers;
  int handle = 0;
};

ScriptedUiEvents& scriptedUiEvents() {
  static ScriptedUiEvents scripted;
  return scripted;
}

QCborValue seamUiEvents(const QCborMap& payload) {
  ScriptedUiEvents& scripted = scriptedUiEvents();
  QList<QCborValue> answers;
  const QCborArray given = payload.value(u"answers"_s).toArray();
  for (const QCborValue& answer : given) answers.append(answer);
  scripted.answers.insert(textOf(payload, u"target"_s), answers);
  if (scripted.handle == 0) {
    scripted.handle = UIEventBus::share().on([](const VNUIEvent& event, std::shared_ptr<UIEventCompleter> completer) {
      QList<QCborValue>& queue = scriptedUiEvents().answers[event.feature];
      if (queue.isEmpty()) return;
      const QCborValue answer = queue.takeFirst();
      if (answer.isString() && answer.toString() == u"never"_s) return;
      if (answer.isMap() && answer.toMap().contains(u"error"_s)) {
        completer->fail(answer.toMap().value(u"error"_s).toString());
        return;
      }
      completer->complete(answer);
    });
  }
  return QCborValue(true);
}

// The longest wait between two turns of this engine's event loop since the last ask, as a timer
// that wants a turn every 5 ms sees it (its own interval included), and the engine's resident
// memory now: what a flood test of a session window bounds from outside.
QCborValue seamLoopTurns(const QCborMap&) {
  struct Watch {
    QElapsedTimer sinceTurn;
    qint64 longest = 0;
    QTimer* timer = nullptr;
  };
  static Watch watch;
  if (watch.timer == nullptr) {
    watch.timer = new QTimer(qApp);
    watch.timer->setTimerType(Qt::PreciseTimer);
    watch.timer->setInterval(5);
    QObject::connect(watch.timer, &QTimer::timeout, qApp,
                     [] { watch.longest = std::max(watch.longest, watch.sinceTurn.restart()); });
    watch.sinceTurn.start();
    watch.timer->start();
  }
  qint64 residentKb = -1;
  QFile status(u"/proc/self/status"_s);
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmRSS:")) residentKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
  }
  return QCborMap{{u"longestMs"_s, std::exchange(watch.longest, 0)}, {u"residentKb"_s, residentKb}};
}

}  // namespace

void SubWindowTestSeam::registerIfEnabled() {
  if (qgetenv("VN_WINDOW_TEST_SEAM") != "1") return;
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  table.addMethodListener(u"testSeamLog"_s, syncWindowMethod(&seamLog));
  table.addMethodListener(u"testSeamPreferences"_s, &seamPreferences);
  table.addMethodListener(u"testSeamThemeProbe"_s, syncWindowMethod(&seamThemeProbe));
  table.addMethodListener(u"testSeamRouteJump"_s, &seamRouteJump);
  table.addMethodListener(u"testSeamTexts"_s, syncWindowMethod(&seamTexts));
  table.addMethodListener(u"testSeamGrab"_s, syncWindowMethod(&seamGrab));
  table.addMethodListener(u"testSeamCaptchaDeliver"_s, syncWindowMethod(&seamCaptchaDeliver));
  table.addMethodListener(u"testSeamUiEvents"_s, syncWindowMethod(&seamUiEvents));
  table.addMethodListener(u"testSeamAdWindowClose"_s, syncWindowMethod(&seamAdWindowClose));
  table.addMethodListener(u"testSeamLoopTurns"_s, syncWindowMethod(&seamLoopTurns));
}
