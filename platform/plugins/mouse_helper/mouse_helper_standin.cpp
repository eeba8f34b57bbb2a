#include "mouse_helper_standin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QSaveFile>

#include <memory>
#include <mutex>

#include "json_line_log.h"
#include "multiwindow/runtime_dir.h"
#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::mouse_helper {
namespace {

struct TestParts {
  std::mutex mutex;
  QList<QJsonObject> calls;
  QHash<QString, QVariant> answers;
  std::unique_ptr<vn::service_standin::JsonLineLog> log;
};

TestParts& parts() {
  static TestParts instance;
  return instance;
}

QString keyOf(const QString& channel, const QString& method) { return channel + u'\n' + method; }

void opened() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.calls.clear();
  all.log = std::make_unique<vn::service_standin::JsonLineLog>();
  const QString folder = vn::toolkit::ensureRuntimeDir();
  if (!folder.isEmpty()) all.log->open(folder + u"/mouse-helper-calls.jsonl"_s);
}

void closed() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.log.reset();
  all.answers.clear();
}

void record(const QJsonObject& line) {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.calls << line;
  if (all.log) {
    QJsonObject written = line;
    written.insert(u"pid"_s, QCoreApplication::applicationPid());
    all.log->write(written);
  }
}

std::optional<NativeAnswer> answer(const QString& channel, const QString& method) {
  {
    TestParts& all = parts();
    std::lock_guard lock(all.mutex);
    const auto found = all.answers.constFind(keyOf(channel, method));
    if (found != all.answers.constEnd()) return found->isNull() ? NativeAnswer::nothing() : NativeAnswer::of(*found);
  }
  if (method != u"isLocalMouse"_s) return std::nullopt;
  switch (readLocalAnswer(vn::toolkit::ensureRuntimeDir())) {
    case LocalAnswer::local: return NativeAnswer::of(true);
    case LocalAnswer::remote: return NativeAnswer::of(false);
    case LocalAnswer::none: return NativeAnswer::nothing();
    case LocalAnswer::error: return NativeAnswer::failure(u"error"_s, u"scripted failure of isLocalMouse"_s);
  }
  return std::nullopt;
}

const bool kAttached = [] {
  attach();
  return true;
}();

}  // namespace

void attach() { vn::plugins::setNativeTap(u"mouse_helper"_s, {&record, &answer, &opened, &closed}); }

QList<QJsonObject> calls() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  return all.calls;
}

void setAnswer(const QString& channel, const QString& method, const QVariant& value) {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  if (value.isValid()) {
    all.answers.insert(keyOf(channel, method), value);
  } else {
    all.answers.remove(keyOf(channel, method));
  }
}

std::optional<LocalAnswer> localAnswerNamed(const QString& name) {
  if (name == u"true"_s) return LocalAnswer::local;
  if (name == u"false"_s) return LocalAnswer::remote;
  if (name == u"none"_s) return LocalAnswer::none;
  if (name == u"error"_s) return LocalAnswer::error;
  return std::nullopt;
}

QString nameOf(LocalAnswer answer) {
  switch (answer) {
    case LocalAnswer::local: return u"true"_s;
    case LocalAnswer::remote: return u"false"_s;
    case LocalAnswer::none: return u"none"_s;
    case LocalAnswer::error: return u"error"_s;
  }
  return u"true"_s;
}

bool writeLocalAnswer(const QString& runtimeFolder, LocalAnswer answer, QString* error) {
  // Written whole or not at all, so an engine reading it meanwhile sees the old script or the new.
  QSaveFile file(runtimeFolder + u'/' + stateFileName());
  const QByteArray text = QJsonDocument(QJsonObject{{u"local"_s, nameOf(answer)}}).toJson(QJsonDocument::Compact);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  return true;
}

LocalAnswer readLocalAnswer(const QString& runtimeFolder) {
  if (runtimeFolder.isEmpty()) return LocalAnswer::local;
  QFile file(runtimeFolder + u'/' + stateFileName());
  if (!file.open(QIODevice::ReadOnly)) return LocalAnswer::local;
  const QString name = QJsonDocument::fromJson(file.readAll()).object().value(u"local"_s).toString();
  return localAnswerNamed(name).value_or(LocalAnswer::local);
}

}  // namespace vn::plugins::mouse_helper
