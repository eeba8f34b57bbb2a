#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class UnifiedAlertDialog;

// Binding this PC to the account failed because the PC is not online: the one-button alert that
// names the likely reasons and offers to try again. Its button and its close glyph both close the
// dialog first and then run the caller's follow-up, so a follow-up that opens another dialog
// opens it on a clean stack.
class LocalHostAddFailedUnOnline final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> rejoinCallback;
    std::function<void()> closeCallback;
    // The reasons text by default.
    std::optional<QString> content;
  };

  static constexpr double kWidth = 640;

  explicit LocalHostAddFailedUnOnline(Options options = {}, QWidget* parent = nullptr);
  ~LocalHostAddFailedUnOnline() override;

  UnifiedAlertDialog* alert() const { return _alert; }

  // The dialog with no follow-up and the default text on the root context; not waited for.
  // Nothing shows before the app has a root context (the failure is logged).
  static void show();
  // The dialog on `context`'s root delegate, waited for until it closes.
  static QCoro::Task<> show(QWidget* context, Options options);

 private:
  void finish(std::function<void()> then);

  UnifiedAlertDialog* _alert = nullptr;

  Q_DISABLE_COPY_MOVE(LocalHostAddFailedUnOnline)
};
