#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <optional>

#include "pexa_theme_extension.h"

class QPainter;

namespace vn::kit {

// A text look: size, colour, weight and line height (a multiple of the size; none: the font's own
// line spacing). Unlike KitTextStyle it carries the line height that painted paragraphs need.
struct KitTextLook {
  double size = 14;
  std::optional<QColor> color;
  QFont::Weight weight = QFont::Normal;
  std::optional<double> height;

  // `over`'s values where it has them (its colour and height when set; size and weight always).
  KitTextLook merged(const std::optional<KitTextLook>& over) const;
  QFont font(const QWidget* widget) const;
  double lineHeight(const QWidget* widget) const;
};

// What a text takes at a width, laid out as it is painted.
struct TextMeasure {
  // Width: the longest line, kept between the minimum and maximum; height: lines x line height.
  QSizeF size;
  int lineCount = 0;
  // The text needed more lines than allowed (it is cut).
  bool didExceedMaxLines = false;
  double longestLine = 0;
};

// Lays `text` out in `font` with lines `lineHeight` high, breaking at word boundaries (inside a word
// that is longer than a line) at `maxWidth` when `wrap`, else on one line. `maxLines` 0: no limit.
TextMeasure measureText(const QFont& font, double lineHeight, const QString& text, double maxWidth,
                        int maxLines = 0, double minWidth = 0, bool wrap = true);

// Paints `text` inside `box` as measureText lays it out, each line placed by `alignment`'s
// horizontal part and the block by its vertical part; the last allowed line of a cut text ends
// with "…".
void paintText(QPainter& painter, const QRectF& box, const QFont& font, double lineHeight, const QString& text,
               Qt::Alignment alignment, int maxLines, const QColor& color, bool wrap = true);

// A painted text with the kit's line heights, a line limit with an ellipsis and an alignment.
// Without a colour it paints in its colour role (text1 unless given), read at paint time.
class KitText final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    KitTextLook style;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int maxLines = 0;
    bool wrap = true;
    // Without a style colour: this role of the theme in effect at paint time (none: text1).
    std::optional<PexaThemeExtension::Role> colorRole;
  };

  explicit KitText(Options options, QWidget* parent = nullptr);
  ~KitText() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  void setText(const QString& text);
  void setColor(std::optional<QColor> color);
  // The layout at the current width.
  TextMeasure measure() const;

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return _options.wrap; }
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  Options _options;

  Q_DISABLE_COPY_MOVE(KitText)
};

}  // namespace vn::kit
