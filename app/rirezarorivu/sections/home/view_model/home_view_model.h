#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "fastcode_record.h"
#include "vn_msg_header_view.h"
#include "vnrc_login_info.h"

class HostStatusCoordinator;
class HomeViewModelListeners;
class VNHost;
class VNRcConfig;
enum class VNRcConfigKeys;

// The home page's state and the main window's hub of what the controlled side hears from the
// local service and the push channel. The provided instance (public constructor) attaches every
// listener; `share()` is a second instance with the same defaults and no listeners, for code that
// has no provider lookup. UI thread only.
class HomeViewModel final : public QObject {
  Q_OBJECT

 public:
  // The provided instance: field defaults, then the attach sequence.
  explicit HomeViewModel(QObject* parent = nullptr);
  ~HomeViewModel() override;
  Q_DISABLE_COPY_MOVE(HomeViewModel)

  // Made on first use with the defaults and nothing attached; never disposed.
  static HomeViewModel& share();

  // Fields, in declaration order.
  QHash<QString, QVariantMap> notifyMessages;
  QString lastReportedAccount;
  bool _disposed = false;
  QString inputViCode;
  QString inputFastcode;
  QString inputFastcodeShow;
  QString pluginType = QStringLiteral("desktop");
  QString fastcodeText = QStringLiteral("••• ••• •••");
  bool isEditVIcode = false;
  bool showErrorText = false;
  bool isShowVICode = false;
  bool showVicodePopup = false;
  std::optional<VnrcLoginInfo> loginInfo;
  QString viCode = QStringLiteral("------");
  bool fcHistoryLoaded = false;
  QList<HistoryRecordInfo> fcHistoryList;
  std::optional<HistoryRecordInfo> tappedHistoryRecord;

  bool enableAssistance() const { return _enableAssistance; }
  void setEnableAssistance(bool value);
  bool resetFcInput() const { return _resetFcInput; }
  void setResetFcInput(bool value);

  // The steps the constructor ran, in order; empty on `share()`.
  const QStringList& attachTrace() const { return _attachTrace; }
  HostStatusCoordinator* controllingStatusCoordinator() const { return _controllingStatusCoordinator.get(); }

  void callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key);
  void hostMgrRemotesDidChanged();
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host);
  void onControlStatusChange(qint64 remoteId, const QString& status);
  void onDisconnectPlugin(const QString& clientId);
  void _handleLogout(int errorCode);
  static bool ismsgvalid(const QVariantList& items) { return items.size() >= 3; }
  void resetHome();
  void resetFcHistory();
  void resetFcCtrl();
  void dispose();
  // The guarded notification (nothing once disposed), for the extensions in their own files.
  void notifyListeners() { _notifyListeners(); }

  // ExtensionHomeServiceLink (extension_service_link_on_home_view_model.cpp)
  void callbackVNRPCStateNotify(int status, const QVariantList& items);
  void callbackVNRPCMsgNotify(int id, const QVariantList& items, const vn::core_link::VNMsgHeaderView& header);
  QCoro::Task<bool> isExistSyncAccountFile();
  // An item read as an integer: integers kept, numbers truncated, texts parsed, else 0.
  static qint64 itemAsInt(const QVariant& item);

  // HomeFastCodeViewModel, ExtensionHomeFcControllViewModel (home_fc_control_view_model.h),
  // ExtensionHomeFcHistoryViewModel (home_fc_history_view_model.h), ExtensionHomeSubWindowViewModel:
  // their members live in their own files; the home table reaches the ones that have not landed
  // through the home services' handler seam.

  // ExtensionHomeInfoReportViewModel (extension_home_info_report_view_model.cpp)
  QCoro::Task<> reportRemoteScreenSize();
  QCoro::Task<> reportRemoteWallerpaper(QString remoteId, int boundSeconds);
  QCoro::Task<> reportRemoteAppInfo(QString accountName, QString remoteId, int firstBound, int updateBound);
  static QCoro::Task<> _randomDelay(int boundSeconds);

 Q_SIGNALS:
  void changed();

 private:
  struct Internal {};
  explicit HomeViewModel(Internal);

  void _notifyListeners();
  void _attach();
  void _statusConnected(const QVariantList& items);

  std::shared_ptr<HostStatusCoordinator> _controllingStatusCoordinator;
  std::shared_ptr<HomeViewModelListeners> _listeners;
  bool _enableAssistance = true;
  bool _resetFcInput = false;
  QStringList _attachTrace;
};
