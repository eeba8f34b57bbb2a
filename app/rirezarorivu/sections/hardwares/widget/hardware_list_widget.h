#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "hardware_view_model.h"

class HardwareAdViewModel;
class HardwareGridStyleWidget;
class HardwareListStyleWidget;
class HardwareListTopAdWidget;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class WakeupDeviceItem;

// The list area of the hardware page: the toolbar (the tab's title, refresh, the grid/table
// toggle), the text ad, the grid or table of the current page and the page bar; the empty state
// when a loaded list is empty. The show type starts as the table until the account's stored one
// is read; the toggle stores the other.
class HardwareListWidget final : public QWidget {
  Q_OBJECT

 public:
  using Select = std::function<void(const std::shared_ptr<WakeupDeviceItem>&)>;

  struct Inputs {
    HardwareViewModel::DeviceList hardwareList;
    std::optional<HardwareTypeViewModel> selectedTab;
    std::shared_ptr<WakeupDeviceItem> selectedDevice;
    bool loaded = false;
  };

  HardwareListWidget(HardwareViewModel& viewModel, HardwareAdViewModel* ads, Select onSelect,
                     std::function<void()> onRefresh, QWidget* parent = nullptr);
  ~HardwareListWidget() override;

  // The page's build: takes the inputs and re-reads the view model's page.
  void setInputs(Inputs inputs);
  HardwareListShowType showType() const { return _showType; }
  bool isEmptyState() const { return _emptyState; }
  // The toggle: switches the style and stores it for the account.
  void _handleListShowTypeChange();
  QWidget* pageBar() const { return _pageBar; }
  QString pageText() const;
  HardwareGridStyleWidget* grid() const { return _grid; }
  HardwareListStyleWidget* table() const { return _table; }
  QScrollArea* horizontalScroller() const { return _hScroll; }
  // Choosing an entry of the page-size menu.
  void choosePageSize(int size);
  void nextPage();
  void previousPage();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCoro::Task<> _getListShowType();
  void _rebuild();
  void _buildToolbar();
  void _buildEmptyState();
  void _buildBody();
  void _buildBottomPage();
  void _syncTableWidth();

  HardwareViewModel& _viewModel;
  QPointer<HardwareAdViewModel> _ads;
  Select _onSelect;
  std::function<void()> _onRefresh;
  Inputs _inputs;
  HardwareListShowType _showType = HardwareListShowType::list;
  bool _emptyState = false;
  bool _builtEmptyState = false;
  std::optional<HardwareListShowType> _builtShowType;

  QVBoxLayout* _layout = nullptr;
  QWidget* _toolbar = nullptr;
  QLabel* _title = nullptr;
  QWidget* _toggleHolder = nullptr;
  HardwareListTopAdWidget* _ad = nullptr;
  QWidget* _gap = nullptr;
  QWidget* _bodyHolder = nullptr;
  QVBoxLayout* _bodyLayout = nullptr;
  QWidget* _empty = nullptr;
  HardwareGridStyleWidget* _grid = nullptr;
  QScrollArea* _hScroll = nullptr;
  HardwareListStyleWidget* _table = nullptr;
  QWidget* _pageBar = nullptr;
  QLabel* _pageLabel = nullptr;
  QLabel* _pageSizeLabel = nullptr;

  Q_DISABLE_COPY_MOVE(HardwareListWidget)
};
