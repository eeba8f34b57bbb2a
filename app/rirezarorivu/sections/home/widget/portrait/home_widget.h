#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <memory>

#include "fastcode_record.h"
#include "home_common_state_mixin.h"
#include "home_view_model.h"

class FastcodeVicodeInput;
class PexaButton;
class QLabel;
class QScrollArea;
class RadioGroup;

namespace vn::kit {
class OverlayEntry;
}

namespace portrait {

// One history entry of the narrow page: its remark (or its ID grouped) centred, and the pin glyph
// in the top right corner while it is pinned.
class HistoryTile final : public QPushButton {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 200;
  static constexpr int kHeight = 44;
  static constexpr int kPinGlyph = 0xE795;
  static constexpr int kPinSize = 10;
  static constexpr int kPinInset = 6;

  HistoryTile(HistoryRecordInfo entry, QWidget* parent = nullptr);
  const HistoryRecordInfo& entry() const { return _entry; }
  bool pinned() const { return _entry.sortTimestamp >= 0; }
  QString fullTitle() const { return _fullTitle; }
  QString shownTitle() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HistoryRecordInfo _entry;
  QString _fullTitle;
};

// The first page of the narrow layout: the partner connect panel and the whole history as a grid
// of small tiles, each with a menu (pin, connect, device list, delete).
class HomeWidget final : public QWidget, public HomeCommonStateMixin {
  Q_OBJECT

 public:
  static constexpr int kGap = 12;
  static constexpr int kEdge = 16;
  static constexpr int kMenuWidth = 165;
  static constexpr int kMenuItemHeight = 44;
  static constexpr int kMenuBoxHeight = 220;
  static constexpr QPoint kMenuShift{140, -20};

  explicit HomeWidget(HomeViewModel& vm, QWidget* parent = nullptr);
  ~HomeWidget() override;

  // Every history entry, starred from the partner-ID hosts; no limit and no ad.
  QList<HistoryRecordInfo> getHistoryRecordListOnMobile() const;

  QLabel* title() const { return _title; }
  FastcodeVicodeInput* input() const { return _input; }
  RadioGroup* radio() const { return _radio; }
  PexaButton* connectButton() const { return _connect; }
  const QList<HistoryTile*>& tiles() const { return _tiles; }
  QWidget* grid() const { return _grid; }
  QScrollArea* scroll() const { return _scroll; }

  // The open menu's entries and its box (none while closed).
  QWidget* menu() const;
  QList<QPushButton*> menuEntries() const;
  void tapTile(int index);
  void closeMenu();
  // Where the menu of `tile` opens, in the scroll view's coordinates.
  QRect menuRect(const HistoryTile* tile) const;

  void handleClearFastcode();
  void tapConnect();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void rebuildGrid();
  void placeTiles();
  void openMenu(int index);

  QPointer<HomeViewModel> _vm;
  QScrollArea* _scroll = nullptr;
  QLabel* _title = nullptr;
  FastcodeVicodeInput* _input = nullptr;
  RadioGroup* _radio = nullptr;
  PexaButton* _connect = nullptr;
  QWidget* _grid = nullptr;
  QList<HistoryTile*> _tiles;
  std::unique_ptr<vn::kit::OverlayEntry> _menu;
  int _menuIndex = -1;
};

}  // namespace portrait
