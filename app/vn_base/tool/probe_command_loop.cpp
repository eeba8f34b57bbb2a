/*
 * Feeds lines from standard input to an asynchronous runner, strictly one after another. A reader
 * thread only posts to the application's thread, where the queue lives, so the queue needs no
 * lock.
 */
#include "probe_command_loop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QList>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace vn::tool {

namespace {

class ProbeLineQueue {
 public:
  explicit ProbeLineQueue(ProbeCommandRunner run) : _run(std::move(run)) {}

  void push(QString line) {
    _lines.append(std::move(line));
    // While a command is suspended the line just waits; the running drain() checks the list again
    // after each answer.
    if (!_running) drain();
  }
  void finish() {
    _finished = true;
    if (!_running) QCoreApplication::quit();
  }

 private:
  QCoro::Task<> drain() {
    _running = true;
    while (!_lines.isEmpty()) {
      auto run = _run(_lines.takeFirst());
      const std::optional<QJsonObject> answer = co_await std::move(run);
      if (answer) printProbeLine(*answer);
    }
    _running = false;
    // When input ends during a command, finish() leaves quitting to this point so that the queued
    // lines still run.
    if (_finished) QCoreApplication::quit();
  }

  ProbeCommandRunner _run;
  QList<QString> _lines;
  bool _running = false;
  bool _finished = false;
};

}  // namespace

void printProbeLine(const QJsonObject& answer) {
  std::fprintf(stdout, "%s\n", QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
  // Output to a pipe is normally block-buffered, so a reader would otherwise wait for its answer.
  std::fflush(stdout);
}

int runProbeCommandLoop(QCoreApplication& app, ProbeCommandRunner run) {
  ProbeLineQueue queue(std::move(run));
  std::thread stdinReader([&app, &queue] {
    std::string line;
    while (std::getline(std::cin, line)) {
      QMetaObject::invokeMethod(
          &app, [&queue, text = QString::fromStdString(line)] { queue.push(text); },
          Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(&app, [&queue] { queue.finish(); }, Qt::QueuedConnection);
  });
  const int code = QCoreApplication::exec();
  // The thread refers to `queue`, a local, and must end before it goes.
  stdinReader.join();
  return code;
}

}  // namespace vn::tool
