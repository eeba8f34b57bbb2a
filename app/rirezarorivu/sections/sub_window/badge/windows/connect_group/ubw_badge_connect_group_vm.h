#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "control_utils.h"
#include "time_source.h"
#include "ubw_group_item_models.h"
#include "ubw_reset_frame.h"

class QWidget;

// What the connection-group window asks of other subsystems; tests install their own. The
// defaults reach the real owners: the main window's sign-in state, the mouse helper, the
// analytics, the service's saved rights, the hand-over connection, the toast and the screen.
class UbwBadgeConnectGroupServices {
 public:
  virtual ~UbwBadgeConnectGroupServices() = default;

  virtual QCoro::Task<bool> accountIsLogined();
  // May throw; a failure counts as local.
  virtual QCoro::Task<std::optional<bool>> isLocalMouse();
  virtual void sendDataAnalysisEvent(const QString& clientPage, const QString& action, const QString& value);
  // The service's saved permission bit mask of a connection (property 12); 0 without an answer.
  virtual qint64 rightsMask(qint64 newsCppIndex);
  virtual QCoro::Task<> openFastcodeDesktopConnect(QString fastCode);
  virtual void showToast(QWidget* context, const QString& text);
  // Opens a folder in the desktop's file manager (the shell helper's openUrl).
  virtual QCoro::Task<bool> openUrl(QString url);
  virtual double deviceWidth();
  virtual double deviceHeight();

  static UbwBadgeConnectGroupServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<UbwBadgeConnectGroupServices> services);
};

// The connection-group window's state: the rows of the connected controllers (the same list
// object as ControlUtils' in this engine), folding, the window's size and place, and the rows'
// actions. All on the window engine's event loop.
class UBWBadgeConnectGroupVM final : public UbwVmResetFrame {
  Q_OBJECT

 public:
  static constexpr double kExpandedWidth = 440;
  static constexpr double kFoldedWidth = 40;
  static constexpr double kFoldedVoiceWidth = 68;
  static constexpr double kFoldedHeight = 40;
  static constexpr qint64 kAutoFoldMs = 5000;

  UBWBadgeConnectGroupVM(std::shared_ptr<UbwGroupItemList> dataList, bool isLogin, QString verifyCodeRule,
                         qint64 windowId, UbwBadgeConnectGroupWindowModel windowModel, QObject* parent = nullptr);
  ~UBWBadgeConnectGroupVM() override;

  const std::shared_ptr<UbwGroupItemList>& dataList() const { return _dataList; }
  void setDataList(std::shared_ptr<UbwGroupItemList> list);
  qint64 windowId() const { return _windowId; }
  const UbwBadgeConnectGroupWindowModel& windowModel() const { return _windowModel; }
  bool isLogin() const { return _isLogin; }
  void setIsLogin(bool value) { _isLogin = value; }
  const QString& verifyCodeRule() const { return _verifyCodeRule; }
  void setVerifyCodeRule(QString rule) { _verifyCodeRule = std::move(rule); }
  bool isWindowExpanded() const { return _isWindowExpanded; }
  bool hasVoicing() const { return _hasVoicing; }
  void setHasVoicing(bool value) { _hasVoicing = value; }
  bool showExpandedContent() const { return _showExpandedContent; }
  bool hasDragged() const { return _hasDragged; }
  double expandedHeight() const { return _expandedHeight; }
  double pixelRatio() const { return _pixelRatio; }
  void setPixelRatio(double ratio) { _pixelRatio = ratio > 0 ? ratio : 1; }

  // The unfolded height of these rows: 50, each row's header and open details, 12 after rows.
  static double expandedHeightFor(const UbwGroupItemList& rows, bool isLogin, const QString& verifyCodeRule);
  // Whether a row shows the risk line: no account, rule "0" and control not allowed.
  static bool showsRiskLine(const UbwGroupItemModel& row, bool isLogin, const QString& verifyCodeRule);
  static bool isDesktopPlatform(const UbwGroupItemModel& row);
  // The vertical margin of a window at `y` of `height` on a screen `screenHeight` high.
  static std::optional<int> _getWindowVerticalMargin(double y, double height, double screenHeight);

  void sortDataList();
  void addDataAction(UbwGroupItemPtr row);
  void removeDataAction(qint64 newsCppIndex);
  QCoro::Task<> expandAction(bool expand);
  void autoFoldAfterFiveSeconds();
  void foldCellIndexAction(qsizetype index);
  QCoro::Task<> updateWindowSize();
  QCoro::Task<> updateWindowsYPosion();
  // A native drag of the window starts: from now on resizes keep the window's vertical place.
  void startDragging();

  QCoro::Task<> askCloseThisConnectAction(qint64 newsCppIndex, CancelConfirmInterruptType type, qsizetype index);
  QCoro::Task<> chatWithThisConnectAction(qint64 newsCppIndex, QString peername);
  QCoro::Task<> startVoiceAction(qint64 newsCppIndex);
  QCoro::Task<> sendChangeControlRequest(qint64 newsCppIndex, QWidget* toastContext = nullptr);
  void hangUpVoiceAction(qint64 newsCppIndex);
  QCoro::Task<> hangUpDisconnectAction(qint64 newsCppIndex);
  void closeAllConnectAction();
  void rpcDisconnectClearData();
  QCoro::Task<> closeMyselfWindow();
  void setUpCheckBoxAction(qint64 newsCppIndex, qint64 iAuthorStatus, bool value, qsizetype index, int kind);

  // Shows what `path` names on disk now: a file selected in its folder, a folder opened; a path
  // that is gone falls back to its parent folder, then to the home folder.
  void locateFile(const QString& path);
  static bool folderExists(const QString& path);

  // Re-registers the list with the shared actions and notifies (after a change of a row's fields).
  void republish();
  bool isClosing() const { return _closing; }

 private:
  void _handleNotFound(const QString& path);
  void _handleFile(const QString& path);
  void _handleDirectory(const QString& path);
  void _openOrPrompt(const QString& folder);
  void _openFolder(const QString& folder);
  void afterRemoval();
  void runDetached(QCoro::Task<> task, const QString& what);

  std::shared_ptr<UbwGroupItemList> _dataList;
  qint64 _windowId;
  UbwBadgeConnectGroupWindowModel _windowModel;
  bool _isLogin;
  QString _verifyCodeRule;
  bool _isWindowExpanded = true;
  bool _hasVoicing = false;
  bool _showExpandedContent = true;
  bool _hasDragged = false;
  double _expandedHeight = 50;
  double _pixelRatio = 1;
  bool _closing = false;
  struct Placement {
    double width = 0;
    double height = 0;
    bool expanded = true;
    bool operator==(const Placement&) const = default;
  };
  // What the window host was last asked for; none before the first placement or after a move.
  std::optional<Placement> _placed;
  QList<std::shared_ptr<vn::toolkit::Timer>> _foldTimers;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
