#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "hub_tap.h"

class QLocalServer;

namespace vn::toolkit {

class MultiWindowHub;
class PeerConnection;

// What tests see of the hub, off unless VN_WINDOW_TEST_SEAM is "1": a control socket
// "window-control.sock" in the runtime folder (driven by vn-win-ctl), a JSON-lines log of every
// routed call "window-calls.jsonl" with its exact values (secrets, texts and bytes alike, only as
// "sha256:" + hex, by the stand-ins' shared rules), a JSON-lines log of each call's answer
// "window-answers.jsonl" (every text and number of an answer as its digest, since an answer
// carries no names that tell a password from a title), and each child's standard error in
// "window-<id>.stderr". Linking or loading these parts attaches them to every hub through its tap;
// the product links none of it.
class HubTestSeam final : public QObject, public HubTap {
  Q_OBJECT

 public:
  static std::unique_ptr<HubTestSeam> createIfEnabled(MultiWindowHub& hub, const QString& runtimeDir);
  ~HubTestSeam() override;

  void logCall(qint64 from, qint64 to, const QString& method, const QCborValue& arguments) override;
  void logAnswer(qint64 from, qint64 to, const QString& method, const QCborValue& answer) override;
  QString childStderrPath(qint64 windowId) const override;
  std::optional<QString> scriptedFailure(const QString& operation) override;

  static QString controlSocketName() { return QStringLiteral("window-control.sock"); }
  static QString callLogName() { return QStringLiteral("window-calls.jsonl"); }
  static QString answerLogName() { return QStringLiteral("window-answers.jsonl"); }

 private:
  HubTestSeam(MultiWindowHub& hub, const QString& runtimeDir);
  void onConnection();
  QCoro::Task<> serve(QPointer<PeerConnection> connection, QCborMap request);

  MultiWindowHub& _hub;
  QString _runtimeDir;
  QLocalServer* _server = nullptr;
  QFile _log;
  QFile _answers;
  // Window operations that fail as scripted: the calls left to fail (-1: every call).
  QHash<QString, qint64> _failures;
};

// A copy of `value` with its secrets masked (standin_secrets.h).
QCborValue maskSecrets(const QCborValue& value);

}  // namespace vn::toolkit
