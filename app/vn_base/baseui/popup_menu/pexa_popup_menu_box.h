#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <optional>

#include "kit/kit_paint.h"

// The frame of a popup select menu: role bg5, a 1-pixel border in border1, radius 6, 8 of padding
// and a shadow that the menu's overlay entry paints under it. Its content is a column of entries
// (`children`, usually PexaPopupMenuItems) or one `child`.
//
// Without a `width` the frame takes its content's natural width (the widest entry, each entry then
// stretched to it); with one, that width. Either way it stays between `minWidth` and `maxWidth`.
class PexaPopupMenuBox final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // A column of entries, top to bottom; taken over by the box.
    QList<QWidget*> children;
    // One content instead of a column; taken over by the box.
    QWidget* child = nullptr;
    std::optional<double> width;
    std::optional<double> minWidth;
    double maxWidth = 400;
  };

  static constexpr int kPadding = 8;
  static constexpr int kBorder = 1;
  static constexpr double kRadius = 6;

  explicit PexaPopupMenuBox(Options options, QWidget* parent = nullptr);
  ~PexaPopupMenuBox() override;

  const Options& options() const { return _options; }
  // The shadow under the frame, in the colours in effect now.
  QList<vn::kit::KitBoxShadow> shadows() const;
  // The frame's width for its content now.
  int frameWidth() const;

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QList<QWidget*> entries() const;
  int contentHeight(int width) const;
  static int entryHeight(const QWidget* entry, int width);
  static int entryWidth(const QWidget* entry, int available);

  Options _options;

  Q_DISABLE_COPY_MOVE(PexaPopupMenuBox)
};
