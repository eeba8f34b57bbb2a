#pragma once

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "device_handle_type.h"

class QHBoxLayout;
class VNHost;

// The cell at the end of a host list row: what can be done with the host at a glance (desktop,
// files, power-on), "Add to List" for this PC before it is in the account's list, or "-". A tap
// elsewhere on the cell opens the host's detail, a right tap its menu.
class OperationItemWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 36;
  static constexpr int kRightSpace = 16;

  struct Options {
    std::shared_ptr<VNHost> host;
    bool selected = false;
    bool hovered = false;
    bool menuOpen = false;
    // (context, enable, go to list): handleUnattendedSwitch.
    std::function<void(QWidget*, bool, bool)> addToList;
    std::function<void(std::shared_ptr<VNHost>, DeviceHandleType)> handle;
    std::function<void(std::shared_ptr<VNHost>, QPoint)> contextMenu;
  };

  // What the cell asks outside the host record; each unset hook falls back to the program's own.
  struct Hooks {
    // TrackLog.sendDataAnalysisEvent.
    std::function<void(const QString& page, const QString& action)> track;
    // ExtendScreenModel.isExtendScreenNowByRemoteId; default: the host's own extended-display flag.
    std::function<bool(const VNHost&)> isExtendScreenNow;
    // ShowFeatureMap.showUnattendedFeature.
    std::function<bool()> showUnattendedFeature;
  };
  static Hooks& hooks();

  explicit OperationItemWidget(Options options, QWidget* parent = nullptr);
  ~OperationItemWidget() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  QColor backgroundColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();

  Options _options;
  QHBoxLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(OperationItemWidget)
};
