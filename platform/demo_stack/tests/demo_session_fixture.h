#pragma once

// The app on the demo stack with its sessions' stand-in cores in sight: each session engine's core
// keeps its call log and control socket in the test's folder, the stand-in service's call log and
// control socket are the stack's. Tests read what the engines asked of their cores and of the
// service, and make the cores and the service speak (vn-core-ctl, vn-service-ctl).

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <optional>
#include <utility>

#include "demo_app_fixture.h"

namespace vn::test {

class DemoSessionTest : public DemoAppTest {
 protected:
  void SetUp() override {
    using namespace Qt::Literals::StringLiterals;
    DemoAppTest::SetUp();
    QDir().mkpath(filePath(u"core"_s));
    environment.insert(u"VN_CORE_STANDIN_DIR"_s, filePath(u"core"_s));
  }

  // Here too, so that the tests of this fixture find it from their own namespaces.
  static QList<QJsonObject> jsonLines(const QString& path) { return vn::test::jsonLines(path); }
  // The calls of `fn` in the core logs (every desktop call for an empty `fn`), with the process
  // whose core made them.
  QList<std::pair<QString, QJsonArray>> coreCalls(const QString& fn) const {
    using namespace Qt::Literals::StringLiterals;
    QList<std::pair<QString, QJsonArray>> calls;
    for (const QFileInfo& log : QDir(filePath(u"core"_s)).entryInfoList({u"core-*.log"_s}, QDir::Files)) {
      const QString pid = log.completeBaseName().mid(5);
      for (const QJsonObject& call : jsonLines(log.filePath())) {
        if (fn.isEmpty() ? call.value(u"fn"_s).toString().startsWith(u"control_desktop_"_s)
                         : call.value(u"fn"_s).toString() == fn) {
          calls.append({pid, call.value(u"args"_s).toArray()});
        }
      }
    }
    return calls;
  }
  QList<QJsonObject> serviceCalls(const QString& fn) const {
    using namespace Qt::Literals::StringLiterals;
    QList<QJsonObject> calls;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/service.log"_s)) {
      if (call.value(u"fn"_s).toString() == fn) calls << call;
    }
    return calls;
  }
  // A text of the main window, exactly one of `wanted` (the app speaks either language), drawn
  // inside the window's picture; waits up to `ms` for it.
  std::optional<ShownText> onMainWindow(const QStringList& wanted, int ms = 30000) const {
    std::optional<ShownText> shown;
    vn::test::waitUntil(
        [&] {
          const QImage page = mainWindow().second;
          for (const ShownText& text : shownTexts()) {
            if (wanted.contains(text.text) && page.rect().contains(text.area.center())) {
              shown = text;
              return true;
            }
          }
          return false;
        },
        ms);
    return shown;
  }
  // A text of window `window` in either of the app's languages.
  std::optional<ShownText> shownEither(qint64 window, const QString& english, const QString& chinese) const {
    const QList<ShownText> texts = shownTexts(window);
    std::optional<ShownText> found = find(texts, english);
    return found ? found : find(texts, chinese);
  }
  struct LoopTurns {
    qint64 longestMs = -1;
    qint64 residentKb = -1;
  };
  // Through the window seam: the longest wait between two turns of the event loop of `window`'s
  // engine since the last ask, and that engine's resident memory (both -1 when it does not answer).
  LoopTurns loopTurns(qint64 window) const {
    using namespace Qt::Literals::StringLiterals;
    const ScriptRun answer = ctl({u"invoke"_s, QString::number(window), u"testSeamLoopTurns"_s, u"{}"_s});
    const QJsonObject turns = QJsonDocument::fromJson(answer.out.toUtf8()).object();
    if (!turns.contains(u"longestMs"_s)) return {};
    return {turns.value(u"longestMs"_s).toInteger(), turns.value(u"residentKb"_s).toInteger()};
  }
  // A control command to the stand-in core of engine `enginePid`.
  void coreCommand(const QString& enginePid, const QJsonObject& command) const {
    QProcess coreCtl;
    coreCtl.setProcessEnvironment(environment);
    coreCtl.start(QString::fromUtf8(VN_CORE_CTL_PATH),
                  {enginePid, QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(coreCtl.waitForFinished(20000));
    ASSERT_EQ(coreCtl.exitCode(), 0) << coreCtl.readAllStandardError().toStdString();
  }
  // A desktop event of the session's core, {"h", "l"} header arguments and a text payload.
  void postDesktopEvent(const QString& enginePid, qint64 pluginId, int type, const QJsonArray& args,
                        const QString& text = QString()) const {
    using namespace Qt::Literals::StringLiterals;
    QJsonObject post{{u"cmd"_s, u"post"_s},
                     {u"header"_s, QJsonObject{{u"scope"_s, 2}, {u"type"_s, type}, {u"id"_s, pluginId},
                                               {u"reserved"_s, 0}, {u"args"_s, args}}}};
    if (!text.isNull()) post.insert(u"payload"_s, QJsonArray{QJsonObject{{u"text"_s, text}}});
    coreCommand(enginePid, post);
  }
  // A control command to the stack's stand-in service, written on the tool's standard input so
  // that no secret of the command shows in a process list.
  QJsonObject serviceCommand(const QJsonObject& command) const {
    QProcess serviceCtl;
    serviceCtl.setProcessEnvironment(environment);
    serviceCtl.start(QString::fromUtf8(VN_SERVICE_CTL_PATH), QStringList{});
    if (!serviceCtl.waitForStarted(10000)) return {};
    serviceCtl.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    serviceCtl.closeWriteChannel();
    serviceCtl.waitForFinished(20000);
    return QJsonDocument::fromJson(serviceCtl.readAllStandardOutput().split('\n').value(0)).object();
  }
};

}  // namespace vn::test
