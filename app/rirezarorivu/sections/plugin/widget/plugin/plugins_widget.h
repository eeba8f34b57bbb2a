#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plugin_item.h"

class HostManagerVm;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;
class VNEventSubscription;
class VNHost;
namespace vn::toolkit {
class Timer;
}

enum class PluginsWidgetStackPageType { firmwareUpgrade };

// What the feature panel reaches in other subsystems. Each empty member is the real owner's.
struct PluginsWidgetServices {
  std::function<void(const QString& page, const QString& action)> track;
  std::function<void(const QString& url)> openUrl;
  std::function<QCoro::Task<>(QWidget* context, std::shared_ptr<VNHost> host, PluginItemModel item,
                              std::function<bool()> beforeConnect)>
      pluginItemConnect;
  std::function<void(QWidget* context, const PluginItemModel& item, const std::shared_ptr<VNHost>& host)>
      showPortForwardSettings;
  // The partner products' tiles of the grid (PexaProductEntryRowWidget.buildGridItems). Default: none.
  std::function<QList<QWidget*>(QWidget* parent, const std::shared_ptr<VNHost>& host)> productTiles;
  // FirmwareUpgradeWidget of a host's bound hardware with its back action. Default: a placeholder.
  std::function<QWidget*(QWidget* parent, const std::shared_ptr<VNHost>& host, std::function<void()> back)>
      firmwarePage;
  // ExtensionDetailOnVNHost.loadDetail. Default: the host manager's.
  std::function<QCoro::Task<>(std::shared_ptr<VNHost> host)> loadDetail;
  // Pushes `page` under `route` on the router above `context`; pops the top page.
  std::function<void(QWidget* context, QWidget* page, const QString& route)> pushPage;
  std::function<void(QWidget* context)> popPage;
  // HomeFastCodeViewModel.fastcode. Default: the home view model's.
  std::function<QString()> fastcode;

  static PluginsWidgetServices& hooks();
};

// The host feature panel: the selected host's top bar, last picture, feature grid, quick apps,
// wake-up hardware, cables and extensions, with the detail panel and the quick-app sorter sliding
// in over it, and the firmware page stacked on it. It always shows the host that HostManagerVm
// has selected and rebuilds whenever that view model notifies.
class PluginsWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSlideMs = 300;
  static constexpr int kClickLockMs = 200;

  struct Options {
    std::shared_ptr<VNHost> host;
    double panelWidth = 300;
    bool showCloseButton = false;
    std::function<void()> onClose;
    bool isPushedPage = false;
    bool isSelfHost = false;
    // None: the engine's provider.
    QPointer<HostManagerVm> hostManagerVm;
  };

  explicit PluginsWidget(Options options, QWidget* parent = nullptr);
  ~PluginsWidget() override;

  // Another panel of the host list takes this one's place: its going then leaves the list's
  // selection and open side panel to the new one.
  void handOverToNextPanel() { _handedOver = true; }

  // Loads the details of the panel's host and rebuilds when they arrive.
  QCoro::Task<> loadHostDetail();
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host);

  const Options& options() const { return _options; }
  // The detail slide-in's offset from the left (panelWidth when closed).
  int hostDetailLeft() const;
  int appSortLeft() const;
  bool isStackPageShown() const { return _currentPageIndex >= 0; }
  void showStackPage(PluginsWidgetStackPageType type);
  void hideStackPage();
  bool isClickLocked() const { return _isClickLocked; }

  // Runs the tap of a feature tile and of an extension tile (as their taps do).
  void handlePluginItemTap(const PluginItemModel& item, const std::shared_ptr<VNHost>& host);
  void handleExtendFunctionItemTap(const PluginItemModel& item);
  void tapExtendFunctionItem(const PluginItemModel& item);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  class HostListener;

  HostManagerVm* vm() const;
  void scheduleRebuild();
  void hostManagerChanged();
  void afterNextFrame();
  void runDetailForward();
  void rebuild();
  QWidget* buildTopNav(QWidget* parent, bool onlyBackIcon);
  QWidget* buildBody(QWidget* parent);
  void buildCurrentHost(QVBoxLayout* layout, QWidget* parent, const std::shared_ptr<VNHost>& host);
  QWidget* buildGrid(QWidget* parent, const std::shared_ptr<VNHost>& host);
  QWidget* buildExtendFunctions(QWidget* parent, const std::shared_ptr<VNHost>& host);
  QWidget* buildExtendScreenNow(QWidget* parent);
  double contentWidth() const;
  void openDetails();
  void closeHostDetail(bool isDispose);
  void openAppSort();
  void openFirmware();
  void placeLayers();
  void track(const QString& page, const QString& action);

  Options _options;
  std::shared_ptr<HostListener> _listener;
  std::shared_ptr<VNEventSubscription> _flashHostSubscription;
  QVariantAnimation* _animation = nullptr;
  QVariantAnimation* _appAnimation = nullptr;
  double _detailValue = 0;
  double _appValue = 0;
  bool _isLayoutReady = false;
  bool _isClickLocked = false;
  bool _handedOver = false;
  std::unique_ptr<vn::toolkit::Timer> _clickLockTimer;
  bool _rebuildQueued = false;
  int _currentPageIndex = -1;
  QWidget* _page = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _loading = nullptr;
  QWidget* _detail = nullptr;
  QWidget* _appSort = nullptr;
  QWidget* _stackPage = nullptr;

  Q_DISABLE_COPY_MOVE(PluginsWidget)
};

// What the host list shows in the feature panel's place while no host is chosen.
class ExpandEmptyWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit ExpandEmptyWidget(std::function<void()> onClose, QWidget* parent = nullptr);
};
