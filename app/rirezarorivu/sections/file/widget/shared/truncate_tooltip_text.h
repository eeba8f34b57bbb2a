#pragma once

#include <QtWidgets/QWidget>

#include "kit/kit_text.h"

namespace vn::kit {
class KitHoverTooltip;
}

// An entry's name on one line: cut with an ellipsis when it does not fit, and only then showing
// the whole name in a tooltip after 500 ms. Measured again on every resize.
class TruncateTooltipText final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    // Without a colour the text is drawn in the theme's body text colour.
    vn::kit::KitTextLook style;
  };

  static constexpr int kTooltipWaitMs = 500;

  explicit TruncateTooltipText(Options options, QWidget* parent = nullptr);
  ~TruncateTooltipText() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  bool isTruncated() const { return _truncated; }
  vn::kit::KitHoverTooltip* tooltip() const { return _tooltip; }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void remeasure();

  Options _options;
  bool _truncated = false;
  vn::kit::KitHoverTooltip* _tooltip = nullptr;

  Q_DISABLE_COPY_MOVE(TruncateTooltipText)
};
