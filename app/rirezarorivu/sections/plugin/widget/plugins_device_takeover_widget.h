#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "dialog/pexa_alert_dialog.h"
#include "plugin_item.h"
#include "takeover_remoteduser_data.h"
#include "takeover_requests.h"

class IChannelChangeListener;
class QLabel;
class VNHost;
struct PexaButtonPopMenuItem;

namespace host_widget_parts {
class GlyphButton;
}

namespace vn::toolkit {
class Timer;
}

// The thin bar over a controlled host's last screen image: how many users control it, a menu of
// them from which one can be disconnected, and "Drop All" and "Takeover" for the whole host. While
// shown it is the push channel's channel-change receiver and reloads its list 2 s after a control
// channel opened or closed.
class DeviceTakeoverWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 32;
  static constexpr int kReloadAfterChangeMs = 2000;
  static constexpr int kReloadAfterEndMs = 3000;

  // The calls into other subsystems; each empty member is the real owner's.
  struct Hooks {
    using RemotedUsers = std::pair<bool, std::optional<QList<TakeOverRemotedUserData>>>;
    std::function<QCoro::Task<RemotedUsers>(std::shared_ptr<VNHost>)> getRemotedUsers;
    std::function<QCoro::Task<bool>(TakeoverApiParams)> takeover;
    std::function<QCoro::Task<bool>(std::shared_ptr<VNHost>, QString remoteId, QString fastcode, QString clientId)>
        interrupt;
    std::function<QCoro::Task<bool>(QString userId)> blockUser;
    // This installation's client id (the empty text when there is none).
    std::function<QString()> clientId;
    // The signed-in account's user id (the empty text when nobody is signed in).
    std::function<QString()> ownUserId;
    std::function<void(std::shared_ptr<IChannelChangeListener>)> setChannelChangeListener;
    std::function<QCoro::Task<>(QWidget* context, std::shared_ptr<VNHost>, PluginItemModel)> pluginItemConnect;
    // HomeViewModel's listeners.
    std::function<void()> notifyHome;
    std::function<void(const QString& page, const QString& action, const QString& value)> track;
    std::function<void(QWidget* context, const QString& text)> showToast;
    // Shows an alert as a dialog page; the card's buttons close it through `close`.
    std::function<void(QWidget* context, PexaAlertDialog::Options options)> showAlert;
    // Closes the dialog page the card stands on.
    std::function<void(QWidget* card)> closeAlert;
  };
  static Hooks& hooks();

  explicit DeviceTakeoverWidget(std::shared_ptr<VNHost> host, QWidget* parent = nullptr);
  ~DeviceTakeoverWidget() override;

  // New input from the panel: another host starts over; the same one changes nothing.
  void setHost(std::shared_ptr<VNHost> host);
  // The panel's dependencies changed (the cable list's refresh notice).
  void dependenciesChanged();

  // The list's reload (_getRemotedAllUserInfo); a bar gone by the answer does nothing.
  QCoro::Task<> reload();
  // The channel-change receiver's calls.
  void onChannelOpen(const QString& clientId);
  void onChannelRemove();

  void toggleMenu();
  QList<PexaButtonPopMenuItem> menuItems();
  QCoro::Task<> endController(PexaButtonPopMenuItem item);
  void showDropAllDialog();
  void showTakeoverDialog();
  QCoro::Task<> takeOverRemoteControl(bool isNeedAddBlacklist = false);
  QCoro::Task<> sendTakeoverReq(bool isTerminateAll = true);

  // What the bar shows.
  const std::optional<QList<TakeOverRemotedUserData>>& users() const { return _users; }
  int userCount() const { return _userCount; }
  bool isMenuOpen() const { return _menuOpen; }
  double menuOffset() const { return _menuOffset; }
  QLabel* textLabel() const { return _text; }
  host_widget_parts::GlyphButton* menuButton() const { return _menuButton; }
  host_widget_parts::GlyphButton* dropAllButton() const { return _dropAll; }
  host_widget_parts::GlyphButton* takeoverButton() const { return _takeover; }
  bool isChannelListener() const { return _listening; }

  // "name(location)" of controller `index`; sets the count (_getFirstRemotePcName).
  QString controllerLabel(int index);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class ChannelListener;
  void rebuild();
  void updateMenuOffset();
  void reloadLater(int delayMs);
  void listen(bool on);
  QString ownClientId() const;
  QString ownUserId() const;

  std::shared_ptr<VNHost> _host;
  std::optional<QList<TakeOverRemotedUserData>> _users;
  int _userCount = 0;
  QString _remoteId;
  bool _menuOpen = false;
  double _menuOffset = 0;
  QString _label;
  bool _listening = false;
  QLabel* _text = nullptr;
  host_widget_parts::GlyphButton* _menuButton = nullptr;
  host_widget_parts::GlyphButton* _dropAll = nullptr;
  QWidget* _divider = nullptr;
  host_widget_parts::GlyphButton* _takeover = nullptr;
  std::shared_ptr<ChannelListener> _listener;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  std::vector<std::unique_ptr<vn::toolkit::Timer>> _timers;

  Q_DISABLE_COPY_MOVE(DeviceTakeoverWidget)
};
