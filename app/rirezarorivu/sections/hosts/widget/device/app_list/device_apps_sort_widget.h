#pragma once

#include <functional>
#include <memory>

#include "device_app_list_widget.h"

class AppListItemWidget;
class PexaInput;
class QVBoxLayout;

// The full list of a host's quick apps: a header with the back (or right) arrow and "All Apps",
// then a search field and one row per app that matches it, or "No Data". A row opens its app in
// seamless mode, its toggle pins it, its right click shows the app's menu. Loads nothing when made;
// given a host of another remote id it loads that host's list, forced unless `lazyReload`.
class DeviceAppsSortWidget final : public AppListPanel {
  Q_OBJECT

 public:
  static constexpr int kBackGlyph = 59006;
  static constexpr int kRightGlyph = 58969;
  static constexpr int kSearchGlyph = 59051;
  static constexpr int kHeaderHeight = 32;
  static constexpr int kEmptyTop = 156;

  struct Options {
    std::shared_ptr<VNHost> host;
    std::function<void()> onBack;
    bool showBackArrow = false;
    bool lazyReload = false;
  };

  explicit DeviceAppsSortWidget(Options options, QWidget* parent = nullptr);
  ~DeviceAppsSortWidget() override;

  void setHost(std::shared_ptr<VNHost> host);
  const QString& searchText() const { return _searchText; }
  // None while the host has no apps.
  PexaInput* searchField() const;
  QList<AppListItemWidget*> rows() const;
  // The "No Data" view shown now, none while rows are shown.
  QWidget* emptyView() const { return _empty; }
  QWidget* backButton() const { return _back; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  // AppListPanel
  void build(QVBoxLayout* layout) override;
  void detachKept(QVBoxLayout* layout) override;

 private:
  QList<VNHostQuickApp> filtered() const;
  void rebuildRows();

  Options _options;
  QString _searchText;
  QWidget* _searchBox = nullptr;  // kept across redraws, so typing goes on
  PexaInput* _search = nullptr;
  QWidget* _rowsArea = nullptr;
  QVBoxLayout* _rowsLayout = nullptr;
  QWidget* _empty = nullptr;
  QWidget* _back = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceAppsSortWidget)
};
