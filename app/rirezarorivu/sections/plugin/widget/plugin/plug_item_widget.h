#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

#include "plugin_item.h"

class DebounceGestureDetector;
namespace vn::kit {
class KitInteraction;
}

// A feature tile of the host feature panel and of the single-host grid: the item's glyph above its
// title, dimmed and refusing taps when disabled; taps pass a 250 ms debounce. It opens nothing
// itself: an accepted tap calls `onTap` with the item.
class PlugItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PluginItemModel itemModel;
    std::function<void(const PluginItemModel&)> onTap;
    // The host serves as this PC's extended screen now: every other tile is disabled.
    bool isExtendScreenNow = false;
    // Whether this build offers the item's feature (the home page's check by default).
    PluginItemModel::FeatureSupportCheck supportCheck;
  };

  explicit PlugItemWidget(Options options, QWidget* parent = nullptr);
  ~PlugItemWidget() override;

  bool isDisabledTile() const { return _disabled; }
  QString label() const { return _label; }
  const PluginItemModel& itemModel() const { return _options.itemModel; }
  // The alpha the glyph is drawn with: 100 when disabled, else 255.
  int iconAlpha() const { return _disabled ? 100 : 255; }
  // The widget taking taps (the debounce); its child the painted face.
  QWidget* face() const { return _face; }

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class PlugItemFace;
  void tapped();

  Options _options;
  bool _disabled = false;
  QString _label;
  QWidget* _face = nullptr;
  QWidget* _outer = nullptr;

  Q_DISABLE_COPY_MOVE(PlugItemWidget)
};

// The feature button drawn over the desktop picture of a host's card: a white glyph and title,
// tinted with `hoverColor` while hovered, or blurred behind while another button is hovered.
class DesktopPlugItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PluginItemModel itemModel;
    std::function<void(const PluginItemModel&)> onTap;
    std::function<void(const PluginItemModel&)> onHoverEnter;
    std::function<void(const PluginItemModel&)> onHoverExit;
    QColor hoverColor = QColor(255, 255, 255, 38);
    bool isBlurred = false;
  };

  explicit DesktopPlugItemWidget(Options options, QWidget* parent = nullptr);
  ~DesktopPlugItemWidget() override;

  bool isHovered() const { return _isHovered; }
  bool isBlurred() const { return _options.isBlurred; }
  void setBlurred(bool blurred);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  bool _isHovered = false;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(DesktopPlugItemWidget)
};
