#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include "device_list_secondtap_menu_item_model.h"
#include "pop_menu/fastcode_desktop_shortcut.h"

class HostMenuRow;

// The menu of a partner-ID history record on the home page: remote desktop, remote file (then a
// divider), add to the device list (unless left out), add a desktop shortcut, delete the record.
// Items are 32 high in a box 158 to 400 wide. The home page opens sessions and adds the record
// from `onTap`; the shortcut and the deletion run here first.
class FastcodeTapMenusWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    FastcodeMenuRecord record;
    // Leaves out the add-to-list item.
    bool hideAddList = false;
    std::function<void(const FastcodeTapMenuItemModel& item)> onTap;
  };

  static constexpr int kItemHeight = 32;
  static constexpr int kMinWidth = 158;
  static constexpr int kMaxWidth = 400;

  explicit FastcodeTapMenusWidget(Options options, QWidget* parent = nullptr);
  ~FastcodeTapMenusWidget() override;

  static QList<FastcodeTapMenuItemModel> list(const Options& options);

  const QList<FastcodeTapMenuItemModel>& items() const { return _items; }
  HostMenuRow* row(int index) const { return index >= 0 && index < _rows.size() ? _rows.at(index) : nullptr; }
  QWidget* divider() const { return _divider; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void tap(int index);

  Options _options;
  QList<FastcodeTapMenuItemModel> _items;
  QList<HostMenuRow*> _rows;
  QWidget* _divider = nullptr;

  Q_DISABLE_COPY_MOVE(FastcodeTapMenusWidget)
};
