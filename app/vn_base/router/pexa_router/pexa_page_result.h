#pragma once

#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The result completer of one page: completed once, with a value or with none (an invalid
// QVariant). Every task from future() resumes from the event loop after the completion, never
// inside the call that completes it, so a caller that pushes again on resumption cannot disturb
// the router operation that removed its page.
class PexaPageResult final {
 public:
  PexaPageResult();

  bool isCompleted() const;
  // The first completion wins; returns whether this call was it.
  bool complete(const QVariant& value = {});
  // Resumes with the completion value; any number of tasks may wait.
  QCoro::Task<QVariant> future() const;

  // A task that is finished already, with none: what an ignored push returns.
  static QCoro::Task<QVariant> none();

  // Shared with the waiting tasks, which may outlive the page.
  struct State;

 private:
  std::shared_ptr<State> _state;
};

// A page result read as T: none when the page was popped without a value or with one that does
// not convert to T.
template <typename T>
QCoro::Task<std::optional<T>> pageResultAs(QCoro::Task<QVariant> result) {
  const QVariant value = co_await std::move(result);
  if (!value.isValid() || !value.canConvert<T>()) co_return std::nullopt;
  co_return value.value<T>();
}
