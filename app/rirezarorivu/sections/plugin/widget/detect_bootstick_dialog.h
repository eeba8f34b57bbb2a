#pragma once

#include <QtCore/QObject>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class IVNRPCMsgListener;
class PexaAlertDialog;
class QLabel;

namespace vn::toolkit {
class Timer;
}

// The detection's state: the share of the waiting time used (100: ended) and whether the local
// service reported a bound power-on stick. One per open dialog.
class DetectBootStickViewModel final : public QObject {
  Q_OBJECT

 public:
  explicit DetectBootStickViewModel(QObject* parent = nullptr);
  ~DetectBootStickViewModel() override;

  int progress() const { return _progress; }
  bool isBound() const { return _isBound; }
  bool isEnded() const { return _progress >= 100; }
  void setProgress(int progress);
  // Ends the detection with `isBound`.
  void updateProgressBootStick(bool isBound);

 Q_SIGNALS:
  void changed();

 private:
  int _progress = 0;
  bool _isBound = false;

  Q_DISABLE_COPY_MOVE(DetectBootStickViewModel)
};

// The dialog's lines: "Detecting Devi Vev...（n%）" while it waits, then "Devi Vev bound", or a
// warning glyph with "No Devi Vev detected" over the offer to buy one.
class DetectBootStickWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    // HostManagerVm.setWakeupStatus of the engine's host list; empty: the provider's.
    std::function<void()> setWakeupStatus;
    // Opens the shop page in the system browser; empty: PexaUrlLauncher.openBrowser.
    std::function<void(const QString& url)> openBrowser;
    // The local service's message listener; empty: vNAddListener and vnRemoveListener.
    std::function<void(std::shared_ptr<IVNRPCMsgListener>)> addListener;
    std::function<void(const IVNRPCMsgListener*)> removeListener;
  };
  static Hooks& hooks();

  static constexpr int kTickMs = 100;

  DetectBootStickWidget(DetectBootStickViewModel& model, QWidget* parent = nullptr);
  ~DetectBootStickWidget() override;

  QLabel* firstLine() const { return _first; }
  QLabel* secondLine() const { return _second; }
  bool showsWarning() const;

  // The page where a power-on stick can be bought: the installation setting
  // [host_detail] boot_stick_shop_url.
  static QString shopAddress();

  // Opens the dialog over the window of `context`.
  static void showDetectBootStickDialog(QWidget* context);

 private:
  void refresh();

  DetectBootStickViewModel& _model;
  QWidget* _warning = nullptr;
  QLabel* _first = nullptr;
  QLabel* _second = nullptr;

  Q_DISABLE_COPY_MOVE(DetectBootStickWidget)
};

// The dialog page: the alert card around the lines, the model, the 100 ms tick and the service
// listener, all ending with it. The card's footer is rebuilt on every change.
class DetectBootStickDialog final : public QWidget {
  Q_OBJECT

 public:
  explicit DetectBootStickDialog(QWidget* parent = nullptr);
  ~DetectBootStickDialog() override;

  DetectBootStickViewModel& model() { return *_model; }
  PexaAlertDialog* card() const { return _card; }
  DetectBootStickWidget* content() const { return _content; }
  bool isTicking() const;

  // A message of the local service (the listener's callbackVNRPCMsgNotify).
  void onServiceMessage(int id, const QVariantList& items);
  void tick();

  // The dialog's buttons.
  void cancel();
  void buy();

 private:
  class Listener;
  void rebuildCard();

  DetectBootStickViewModel* _model = nullptr;
  DetectBootStickWidget* _content = nullptr;
  PexaAlertDialog* _card = nullptr;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::shared_ptr<Listener> _listener;
  int _shownState = -1;

  Q_DISABLE_COPY_MOVE(DetectBootStickDialog)
};
