#pragma once

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "vn_host_quick_app.h"

class QVBoxLayout;
class VNEventSubscription;
class VNHost;

// What the quick-app strip and the full list share: the host, the load through the engine-wide
// quick-app maps (which hosts without merged apps, not Windows or an older version, never start)
// and a redraw on every pin change of any host ("host-apps-sort"). The list lives on the host
// record; a panel keeps nothing of its own.
class AppListPanel : public QWidget {
  Q_OBJECT

 public:
  ~AppListPanel() override;

  const std::shared_ptr<VNHost>& host() const { return _host; }
  bool isNoNeedRequestData() const;
  // How often the panel was drawn since it was made.
  int redrawCount() const { return _redraws; }
  void redraw();

 Q_SIGNALS:
  // A load ended and the panel shows what the host holds now.
  void appsShown();

 protected:
  AppListPanel(std::shared_ptr<VNHost> host, const QString& name, QWidget* parent);

  // Loads unless the host has nothing to ask for, then redraws while the panel exists.
  QCoro::Task<void> _loadApps(bool force);
  virtual void build(QVBoxLayout* layout) = 0;

  std::shared_ptr<VNHost> _host;

 private:
  QVBoxLayout* _layout = nullptr;
  std::shared_ptr<VNEventSubscription> _sortEvents;
  int _redraws = 0;

  Q_DISABLE_COPY_MOVE(AppListPanel)
};

// The strip of a host's quick apps: a grid of icons in a framed panel, the last cell a "more"
// button. A Windows host that cannot list its apps yet (an older client, or nothing reported)
// shows placeholder apps dimmed, with a tip on hover, and takes no taps. A shared host, an
// account that hides the lists and an empty list draw nothing. A tap on an icon opens the app
// in seamless mode (after the first-use guide); a right click opens its menu.
class DeviceAppListWidget final : public AppListPanel {
  Q_OBJECT

 public:
  static constexpr int kMoreSize = 38;
  static constexpr int kMoreGlyph = 59225;
  static constexpr double kDimmedOpacity = 0.4;

  struct Options {
    std::shared_ptr<VNHost> host;
    int crossAxisCount = 4;
    // Inside the frame, and around the strip.
    QMargins padding;
    QMargins margin;
    std::function<void()> onMore;
    // Cells, the "more" button included.
    int itemCount = 4;
    // Placeholders may fill every cell; otherwise at most three are shown.
    bool showAllMock = false;
    int tipWidth = 248;
    bool disabled = false;
  };

  explicit DeviceAppListWidget(Options options, QWidget* parent = nullptr);
  // The strip of the feature panel: four cells, no inner space, 8 above.
  explicit DeviceAppListWidget(std::shared_ptr<VNHost> host, QWidget* parent = nullptr);
  ~DeviceAppListWidget() override;

  // Redrawn; loaded again for another host object.
  void setOptions(Options options);
  void setHost(std::shared_ptr<VNHost> host);
  const Options& options() const { return _options; }

  // A Windows host without a list of its own: placeholders, dimmed, no taps.
  bool isDimmed() const;
  // The records drawn now; empty when the strip draws nothing.
  QList<VNHostQuickApp> shownApps() const;
  // The framed panel, none while nothing is drawn.
  QWidget* frame() const { return _frame; }
  QWidget* moreButton() const { return _more; }
  // The tip shown on hover while dimmed, empty otherwise.
  QString tipText() const;
  double frameOpacity() const;

 protected:
  void build(QVBoxLayout* layout) override;

 private:
  bool tapsAccepted() const;
  void tapApp(const VNHostQuickApp& app);

  Options _options;
  QWidget* _frame = nullptr;
  QWidget* _more = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceAppListWidget)
};
