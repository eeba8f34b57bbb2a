// vn-demo-stack news: one pushed news message through the push stand-in, as the app's message
// channel receives it ("message/NewsClientMessage").

#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

#include <cstdio>

#include "stack_news.h"
#include "stack_commands.h"
#include "stack_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

constexpr int kNewsPushCtlTimeoutMs = 20'000;

QJsonObject allLanguages(const QString& text) { return {{u"cn"_s, text}, {u"en"_s, text}, {u"tw"_s, text}}; }

void newsComplaint(const QString& text) { std::fprintf(stderr, "demo-stack: %s\n", text.toUtf8().constData()); }

}  // namespace

std::optional<QJsonObject> newsPushCommand(const NewsOptions& options, QString* error) {
  bool ok = false;
  const qint64 kind = options.kind.toLongLong(&ok);
  if (!ok) {
    if (error != nullptr) *error = u"news: --kind takes a number"_s;
    return std::nullopt;
  }
  if (!options.button.isEmpty() && options.url.isEmpty()) {
    if (error != nullptr) *error = u"news: --btn needs --url"_s;
    return std::nullopt;
  }
  QJsonObject json{{u"type"_s, kind}, {u"title"_s, allLanguages(options.title)},
                   {u"content"_s, allLanguages(options.text)}};
  if (!options.url.isEmpty()) {
    json.insert(u"action"_s, QJsonObject{{u"btnText"_s, allLanguages(options.button)}, {u"targetUrl"_s, options.url}});
  }
  return QJsonObject{{u"cmd"_s, u"push"_s},
                     {u"description"_s, u"message/NewsClientMessage"_s},
                     {u"message"_s, QJsonObject{{u"type"_s, u"entity.NewsClientMessage"_s}, {u"json"_s, json}}}};
}

int runNews(const DemoStackPaths& paths, const NewsOptions& options) {
  QString error;
  const auto command = newsPushCommand(options, &error);
  if (!command) {
    newsComplaint(error);
    return 2;
  }
  const auto running = StackState::running(paths);
  if (!running || running->isEmpty()) {
    newsComplaint(u"not running"_s);
    return kWrongState;
  }
  const QByteArray text = QJsonDocument(*command).toJson(QJsonDocument::Compact);
  std::printf("demo-stack: news: %s\n", text.constData());
  std::fflush(stdout);
  QProcess pushCtl;
  pushCtl.setProcessChannelMode(QProcess::ForwardedChannels);
  pushCtl.start(paths.program(u"vn-push-ctl"_s),
                {u"--socket"_s, running->value(u"push"_s).toObject().value(u"control"_s).toString(),
                 QString::fromUtf8(text)});
  if (!pushCtl.waitForFinished(kNewsPushCtlTimeoutMs) || pushCtl.exitStatus() != QProcess::NormalExit) {
    newsComplaint(u"vn-push-ctl did not finish: "_s + pushCtl.errorString());
    return 1;
  }
  if (pushCtl.exitCode() != 0) {
    newsComplaint(u"the push server did not send it (is the app signed in on the stack?)"_s);
    return 1;
  }
  return 0;
}

}  // namespace vn::demo_stack
