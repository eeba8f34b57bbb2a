#pragma once

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

class QWidget;

namespace vn::kit {

// Reports presses outside a widget and the other widgets of its group: a menu that closes when
// the user presses elsewhere, but not when the press lands on its own tooltip or sub-menu.
//
// One application event filter watches mouse presses (each press once, however far it travels up
// the widget tree). A press hits a region when it lands on the region's widget or inside it; a
// group is hit when any of its regions is. For every group that is not hit, each of its visible
// regions' handlers runs once, after the press has been seen and before it reaches its widget.
// The handlers may remove entries and regions.
class TapRegion final : public QObject {
  Q_OBJECT

 public:
  // The press position in global coordinates.
  using Handler = std::function<void(const QPoint& globalPosition)>;

  // Watches `widget` (the region is its child object and goes with it). An empty `group` is a
  // group of its own.
  TapRegion(QWidget* widget, QString group = {}, Handler onTapOutside = {});
  ~TapRegion() override;

  // A group named after an object (a popover's controller, a menu's anchor), unique while the
  // object lives.
  static QString groupOf(const void* object);
  // Regions alive now (tests check that closed menus leave none).
  static int liveCount();

  QWidget* widget() const { return _widget; }
  const QString& group() const { return _group; }
  void setOnTapOutside(Handler handler) { _onTapOutside = std::move(handler); }

 private:
  friend class TapRegionWatcher;

  QString key() const;

  QPointer<QWidget> _widget;
  QString _group;
  Handler _onTapOutside;

  Q_DISABLE_COPY_MOVE(TapRegion)
};

}  // namespace vn::kit
