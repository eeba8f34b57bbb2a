#pragma once

#include <QtCore/QMetaObject>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class RemoteDesktopVM;
class RdTappableItemWidget;

// The floating row of the session's shortcuts above the keyboard: 40 high, one chip per shortcut
// in list order, press to send and release to let go. No editing or paging; while one chip is
// held the others ignore presses.
class RdShortcutTabBarWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit RdShortcutTabBarWidget(std::shared_ptr<RemoteDesktopVM> session, QWidget* parent = nullptr);
  ~RdShortcutTabBarWidget() override;
  Q_DISABLE_COPY_MOVE(RdShortcutTabBarWidget)

  static constexpr int kHeight = 40;
  QList<RdTappableItemWidget*> chips() const { return _chips; }
  const std::optional<QString>& pressedShortcutId() const { return _pressedShortcutId; }

  // QWidget
  QSize sizeHint() const override;

 private:
  void _rebuild();
  void _refreshEnabled();

  std::shared_ptr<RemoteDesktopVM> _session;
  QScrollArea* _scroll = nullptr;
  QWidget* _row = nullptr;
  QHBoxLayout* _rowLayout = nullptr;
  QList<RdTappableItemWidget*> _chips;
  QStringList _chipIds;
  QStringList _shownKey;
  std::optional<QString> _pressedShortcutId;
  QMetaObject::Connection _changed;
};
