#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace vn::kit {
class KitInteraction;
}

// One entry of a popup select menu: its content vertically centred and at the start, a tint under
// the pointer and when selected, an optional divider below. A tap runs onTap; it does not close
// the menu (the handler does, through the menu). The entry fills the width it is given between its
// minimum (`width`, lowered to `maxWidth`) and `maxWidth`.
class PexaPopupMenuItem final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Taken over by the item.
    QWidget* child = nullptr;
    std::function<void()> onTap;
    bool selected = false;
    std::optional<double> width;
    double maxWidth = 400;
    // Minimum height of the entry's box; not applied with autoHeight.
    double height = 40;
    bool autoHeight = false;
    // None: 8 left and right.
    std::optional<QMargins> padding;
    // None: the hand cursor.
    std::optional<Qt::CursorShape> cursor;
    // At rest; none: role bg5.
    std::optional<QColor> backgroundColor;
    bool showDivider = false;
  };

  // Hovered and selected entries share it.
  static constexpr QRgb kTint = 0x193773F5;

  explicit PexaPopupMenuItem(Options options, QWidget* parent = nullptr);
  ~PexaPopupMenuItem() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  bool isHovered() const;
  // The tinted box: the item less its margins and divider.
  QRect entryRect() const;

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void apply();
  QMargins padding() const;
  int boxHeightFor(int width) const;
  int dividerHeight() const;

  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(PexaPopupMenuItem)
};
