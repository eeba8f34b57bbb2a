#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class PexaSmartTooltipText;
class PexaSwitch;
class QLabel;
class QflNetworkViewModel;
class VNHost;
namespace pexa_parts {
class Glyph;
}

// The busy message over the networking dialog: a turning ring and its text.
class QflNetworkOperatingTip final : public QWidget {
  Q_OBJECT

 public:
  explicit QflNetworkOperatingTip(const QString& text, QWidget* parent = nullptr);
  QString text() const;

 private:
  QLabel* _text = nullptr;
};

// Asks before networking is switched off; true only when confirmed (a tap outside is false).
class QflNetworkCloseConfirmDialog final {
 public:
  static QCoro::Task<bool> show(const QWidget* context);
};

// Offers to switch networking on for this PC after another host was switched on.
class QflNetworkEnableLocalConfirmDialog final {
 public:
  static QCoro::Task<bool> show(const QWidget* context, QString hostName, QString ip);
  // The body: "Smart networking enabled", the IP with its copy icon, and the question.
  static QWidget* body(QString ip, QWidget* parent);
};

// What the dialog reaches outside itself; the defaults are the real owners.
struct QflNetworkDialogServices {
  QflNetworkViewModel* viewModel = nullptr;
  std::function<void(const QString& value)> track;
  std::function<QCoro::Task<bool>(const QWidget* context)> confirmClose;
  std::function<QCoro::Task<bool>(const QWidget* context, QString hostName, QString ip)> confirmEnableLocal;
  std::function<std::shared_ptr<VNHost>()> selfClientHost;
  // HostUtils.openHostPluginsDetail: the device tab with this PC's features panel.
  std::function<QCoro::Task<bool>(QWidget* root, std::shared_ptr<VNHost> host)> openHostPluginsDetail;
  // Opens the networking dialog for a host (this PC's after the offer).
  std::function<QCoro::Task<>(QWidget* root, std::shared_ptr<VNHost> host)> openDialog;
  std::function<QWidget*()> rootContext;
  std::function<void(QWidget* dialog)> close;
  std::function<void(QWidget* context, const QString& text)> toast;
};

// Switches the networking product of one host on or off and shows its virtual IP. It follows the
// host's state in the networking model and asks the plug-in for it each time it opens.
class QflNetworkDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 420;

  QflNetworkDialog(std::shared_ptr<VNHost> host, QflNetworkDialogServices services = {}, QWidget* parent = nullptr);
  ~QflNetworkDialog() override;

  // Shows the dialog over the app's root; ends when it closes.
  static QCoro::Task<> show(QWidget* context, std::shared_ptr<VNHost> host);
  static QCoro::Task<> showWith(QWidget* context, std::shared_ptr<VNHost> host, QflNetworkDialogServices services);
  using QWidget::show;

  // State, for owners and tests.
  QString remoteId() const;
  bool isThisPc() const;
  QString displayIp() const;
  bool enabled() const;
  bool infoUnreliable() const;
  bool busy() const { return _pending.has_value(); }
  std::optional<bool> pendingTarget() const { return _pending; }
  QString titleText() const;

  PexaSwitch* enableSwitch() const { return _switch; }
  pexa_parts::Glyph* closeButton() const { return _closeButton; }
  pexa_parts::Glyph* copyButton() const { return _copy; }
  QWidget* warningRow() const { return _warning; }
  QWidget* ipRow() const { return _ipRow; }
  QWidget* overlay() const { return _overlay; }
  QflNetworkOperatingTip* operatingTip() const { return _tip; }

  QCoro::Task<> _onEnabledChanged(bool value);
  QCoro::Task<> _runSetEnabled(bool target);
  QCoro::Task<> _maybePromptEnableLocal();
  void _onCopyIp();
  void closeByIcon();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  QCoro::Task<> _closeSelfAndRun(std::function<QCoro::Task<>(QWidget* root)> action);

  std::shared_ptr<VNHost> _host;
  QflNetworkDialogServices _services;
  std::optional<bool> _pending;
  bool _closed = false;

  PexaSmartTooltipText* _title = nullptr;
  pexa_parts::Glyph* _closeButton = nullptr;
  QWidget* _warning = nullptr;
  QWidget* _body = nullptr;
  QWidget* _switchRow = nullptr;
  PexaSwitch* _switch = nullptr;
  QWidget* _ipRow = nullptr;
  QLabel* _ip = nullptr;
  pexa_parts::Glyph* _copy = nullptr;
  QWidget* _overlay = nullptr;
  QflNetworkOperatingTip* _tip = nullptr;

  Q_DISABLE_COPY_MOVE(QflNetworkDialog)
};
