#pragma once

#include <QtWidgets/QWidget>

#include <optional>

#include "kit/kit_text.h"

namespace vn::kit {
class KitHoverTooltip;
}

// A one-line text that shows its whole content as a hover tooltip (above it) only while it is cut
// off at the width it has. Measured again on every resize.
class PexaSmartTooltipText final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    int maxLines = 1;
    // Over the default look (size 14 in text1).
    std::optional<vn::kit::KitTextLook> style;
    // None: the text.
    std::optional<QString> tooltipMessage;
    // None: the style.
    std::optional<vn::kit::KitTextLook> tooltipStyle;
    Qt::Alignment textAlign = Qt::AlignLeft;
  };

  explicit PexaSmartTooltipText(Options options, QWidget* parent = nullptr);
  ~PexaSmartTooltipText() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  bool isCutOff() const { return _cutOff; }
  vn::kit::KitHoverTooltip* tooltip() const { return _tooltip; }
  vn::kit::KitTextLook effectiveStyle() const;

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
  bool _cutOff = false;
  vn::kit::KitHoverTooltip* _tooltip = nullptr;

  Q_DISABLE_COPY_MOVE(PexaSmartTooltipText)
};
