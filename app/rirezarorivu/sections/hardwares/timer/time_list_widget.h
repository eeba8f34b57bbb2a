#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "timing_model.h"

class DetailLoadingWidget;
class QScrollArea;
class QVBoxLayout;
class TimeAddWidget;
class TimingList;
class WakeupDeviceItem;
namespace vn::kit {
class KitAnimationController;
}

// Lets the embedding page open the add page and reload the list; the page learns when the editor
// layer opens and closes.
class TimeListController final {
 public:
  void showAddPage() {
    if (onShowAddPage) onShowAddPage();
  }
  void refresh() {
    if (onRefresh) onRefresh();
  }

  std::function<void()> onShowAddPage;
  std::function<void()> onRefresh;
  std::function<void(bool open)> onStackPageChanged;
  // The list attached last: a list going away after its successor attached leaves it attached.
  const void* attachedBy = nullptr;
};

// The timers of one outlet: switching each on and off, deleting it, and the editor to add or change
// one, slid in over the list unless the embedding page opens it itself.
class TimeListWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onBack;
    bool isPortrait = false;
    std::shared_ptr<WakeupDeviceItem> hardware;
    qint64 index = 0;
    bool showNav = true;
    // Shared with the embedding page, which may go first.
    std::shared_ptr<TimeListController> controller;
    std::optional<bool> useLandscapeAddTiming;
    // Given: the embedding page opens the editor, with the timer to change or none to add.
    std::function<void(std::optional<TimingModel> edit)> onOpenEditor;
  };

  explicit TimeListWidget(Options options, QWidget* parent = nullptr);
  ~TimeListWidget() override;

  // A rebuild for another device empties the list and loads again.
  void setHardware(std::shared_ptr<WakeupDeviceItem> hardware);
  void setController(std::shared_ptr<TimeListController> controller);

  const QList<TimingModel>& timings() const { return _timings; }
  bool loaded() const { return _loaded; }
  TimingList* list() const { return _list; }
  TimeAddWidget* editor() const;
  bool editorOpen() const { return _editorOpen; }
  DetailLoadingWidget* loadingIndicator() const { return _loading; }

  QCoro::Task<> _getTimingList();
  void showAddPage();
  void showEditPage(const TimingModel& model);
  void hideStackPage();
  void addTimingSuccess(const TimingModel& model);
  void editTimingSuccess(const TimingModel& model);
  QCoro::Task<> _deleteTimingItem(TimingModel model);
  QCoro::Task<> _itemEnabledChange(TimingModel model, bool enabled);

  bool _showTimingToggle() const;
  bool _useLandscapeAddTimingForList() const;

 private:
  void attachController();
  void detachController();
  void refreshList();
  void openEditor();
  QString sn() const;

  Options _options;
  QList<TimingModel> _timings;
  bool _loaded = false;
  std::optional<TimingModel> _edited;
  int _addSerial = 0;
  bool _editorOpen = false;
  int _loadSerial = 0;
  vn::kit::KitAnimationController* _pageController = nullptr;
  TimingList* _list = nullptr;
  QScrollArea* _listScroll = nullptr;
  DetailLoadingWidget* _loading = nullptr;
  QWidget* _editorHolder = nullptr;
  QVBoxLayout* _editorLayout = nullptr;
  QPointer<TimeAddWidget> _editor;

  Q_DISABLE_COPY_MOVE(TimeListWidget)
};
