#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "text/kit_span_style.h"

class KitSpanText;

namespace vn::kit {
class KitInteraction;
}

// The kit's text link: a short text in the brand blue (lighter under the pointer, darker while
// pressed, in every theme) with optional leading and trailing parts. A tap or the main Enter key
// runs onTap, else opens `url` in the external browser; the keypad's Enter and Space do not, and
// keys always go on to the parent. It takes the focus when first shown if nothing else has it;
// the focus border shows only for focus that came with Tab. Disabled: a pale blue, the forbidden
// cursor, and nothing reacts.
class PexaLink final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    // Wins over `url`.
    std::function<void()> onTap;
    std::optional<QString> url;
    double fontSize = 14;
    // Line height as a multiple of the size; none: 1.
    std::optional<double> height;
    std::optional<QColor> color;
    std::optional<QColor> hoverColor;
    std::optional<QColor> activeColor;
    std::optional<QColor> disabledColor;
    std::optional<QColor> hoverBgColor;
    // Before the text, taken over; wins over prefixBuilder.
    QWidget* prefix = nullptr;
    // Built for the text colour in effect; a builder that gives none leaves an empty part.
    std::function<QWidget*(const QColor&)> prefixBuilder;
    std::function<QWidget*(const QColor&)> suffixBuilder;
    // Replaces the built-in text style.
    std::function<KitSpanStyle(const QColor&)> styleBuilder;
    bool disabled = false;
    // None: the forbidden cursor when disabled, else the hand.
    std::optional<Qt::CursorShape> cursor;
    KitTextOverflow overflow = KitTextOverflow::clip;
    // 0: no limit.
    int maxLines = 0;
  };

  static constexpr QRgb kColor = 0xFF3773F5;
  static constexpr QRgb kHoverColor = 0xFF5991F7;
  static constexpr QRgb kActiveColor = 0xFF2252CB;

  explicit PexaLink(Options options, QWidget* parent = nullptr);
  ~PexaLink() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);

  // The text colour for the state now.
  QColor fontColor() const;
  bool isHovered() const;
  bool isPressed() const;
  // Focused with Tab: the border shows.
  bool isFocusVisible() const;
  KitSpanText* textView() const { return _view; }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void activate();
  void rebuild();

  Options _options;
  KitSpanText* _view = nullptr;
  vn::kit::KitInteraction* _interaction = nullptr;
  QColor _builtFor;

  Q_DISABLE_COPY_MOVE(PexaLink)
};
