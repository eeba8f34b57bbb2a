#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

class PexaAlertDialog;
class SwitchVersionViewModel;

// The classic-version download dialog: a product mark, "Loading classic version" and the
// simulated progress while the service downloads, or the failure with Retry. While it is open a
// finished download switches at once; closing it only stops that (the download goes on).
class SwitchVersionDownloadWidget final : public QWidget {
  Q_OBJECT

 public:
  SwitchVersionDownloadWidget(SwitchVersionViewModel* switchVersionVM, QWidget* parent = nullptr);
  ~SwitchVersionDownloadWidget() override;

  // Shows it as a dialog that a tap outside does not close, over `context`'s window.
  static QCoro::Task<> show(QWidget* context, SwitchVersionViewModel* switchVersionVM);

  PexaAlertDialog* dialog() const { return _dialog; }

 private:
  void rebuild();
  void close();

  QPointer<SwitchVersionViewModel> _switchVersionVM;
  PexaAlertDialog* _dialog = nullptr;
  QWidget* _progressBar = nullptr;
  int _builtStatus = -1;

  Q_DISABLE_COPY_MOVE(SwitchVersionDownloadWidget)
};
