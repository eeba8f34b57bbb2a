#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>

#include <functional>

#include "multi_window.h"
#include "time_source.h"

// A window host in memory: records what the engine asks of it and answers from the test's setup.
class FakeMultiWindow final : public vn::toolkit::MultiWindow {
 public:
  struct Call {
    qint64 target;
    QString method;
    QCborValue arguments;
  };
  struct Operation {
    qint64 windowId;
    QString operation;
    QCborMap arguments;
  };

  QList<qint64> openIds;
  int listRequests = 0;
  QList<QString> created;  // argument texts, in order
  qint64 nextId = 1;
  bool failCreate = false;
  // Creation takes this long on the installed clock, so that callers can interleave.
  qint64 createDelayMs = 0;
  // Window operations of these names never finish (a hung native window).
  QStringList hangingOperations;
  QList<Call> calls;
  QList<Operation> operations;
  std::function<QCborValue(const Call&)> answer;
  std::function<QCborValue(const Operation&)> operationAnswer;
  vn::toolkit::WindowMethodReceiver receiver;

  QCoro::Task<qint64> createWindow(QString argumentsJson) override {
    if (createDelayMs > 0) co_await vn::toolkit::sleepFor(createDelayMs);
    if (failCreate) throw vn::toolkit::MultiWindowError(QStringLiteral("create refused"));
    created.append(argumentsJson);
    openIds.append(nextId);
    co_return nextId++;
  }
  QCoro::Task<qint64> createAttachedWindow(vn::toolkit::AttachedWindowOptions options) override {
    co_return co_await createWindow(options.argumentsJson);
  }
  QCoro::Task<QList<qint64>> getAllSubWindowIds() override {
    ++listRequests;
    co_return QList<qint64>(openIds);  // a copy: co_return would move from the member
  }
  QCoro::Task<QCborValue> invokeMethod(qint64 target, QString method, QCborValue arguments) override {
    calls.append(Call{target, method, arguments});
    co_return answer ? answer(calls.last()) : QCborValue(QCborValue::Null);
  }
  void setMethodReceiver(vn::toolkit::WindowMethodReceiver newReceiver) override {
    receiver = std::move(newReceiver);
  }
  QCoro::Task<QCborValue> windowOperation(qint64 windowId, QString operation,
                                          QCborMap arguments) override {
    operations.append(Operation{windowId, operation, arguments});
    if (hangingOperations.contains(operation)) co_await vn::toolkit::sleepFor(qint64(1) << 40);
    co_return operationAnswer ? operationAnswer(operations.last()) : QCborValue(QCborValue::Null);
  }

  QStringList operationNames(qint64 windowId) const {
    QStringList names;
    for (const Operation& op : operations) {
      if (op.windowId == windowId) names.append(op.operation);
    }
    return names;
  }
  QStringList callNames() const {
    QStringList names;
    for (const Call& call : calls) names.append(call.method);
    return names;
  }
};
