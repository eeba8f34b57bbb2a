#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class PexaAlertDialog;
class PexaAlertDialogFooter;

// The footer of the window's quit question: the "Never Ask Again" box at the left, cancel and
// confirm at the right. It keeps no state of its own; the dialog hands it the box state each
// time it rebuilds it.
class RemoteDesktopQuitNeverAskFooter final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool neverAsk = false;
    std::function<void(bool)> onNeverAskChanged;
    std::function<void()> onCancel;
    std::function<void()> onConfirm;
    // Only the footer the dialog opens with takes the focus; a rebuilt one leaves it.
    bool focusConfirmOnShow = true;
  };
  explicit RemoteDesktopQuitNeverAskFooter(Options options, QWidget* parent = nullptr);

  PexaAlertDialogFooter* footer() const { return _footer; }

 private:
  PexaAlertDialogFooter* _footer = nullptr;
};

// The quit question a session window asks when the whole window closes. Its page closes with
// 0 (cancel), 1 (confirm) or 2 (confirm with the never-ask box ticked); every change of the box
// reaches `onNeverAskChanged` at once, whatever button follows.
class RemoteDesktopQuitDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCancelled = 0;
  static constexpr int kConfirmed = 1;
  static constexpr int kConfirmedNeverAsk = 2;
  // Between the end of the confirm callback and the page's close.
  static constexpr int kCloseDelayMs = 300;

  struct Options {
    QString title;
    QString content;
    std::function<void(bool)> onNeverAskChanged;
    std::function<QCoro::Task<>()> onConfirm;
  };
  explicit RemoteDesktopQuitDialog(Options options, QWidget* parent = nullptr);

  // Shows the question as a dialog page over `context`, not dismissed by a tap outside; its
  // result, none when the page closed another way.
  static QCoro::Task<std::optional<int>> show(QWidget* context, Options options);

  bool neverAsk() const { return _neverAsk; }
  PexaAlertDialog* card() const { return _card; }
  RemoteDesktopQuitNeverAskFooter* neverAskFooter() const { return _footerWidget; }

  // The buttons as the footer runs them.
  void cancel();
  void confirm();

 private:
  void rebuildFooter();
  QCoro::Task<> _confirm();

  Options _options;
  bool _neverAsk = false;
  bool _confirming = false;
  PexaAlertDialog* _card = nullptr;
  QPointer<RemoteDesktopQuitNeverAskFooter> _footerWidget;
};
