#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "text/kit_span_style.h"
#include "text/pexa_rich_text.h"

// A text with one highlighted part, optionally tappable: only the first occurrence of the part is
// highlighted, and a part the text lacks highlights nothing.
class CustomRichText final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    QString highlight;
    std::optional<KitSpanStyle> style;
    std::optional<KitSpanStyle> highlightStyle;
    bool highlightTappable = false;
    std::function<void()> onTap;
  };

  // The defaults: the theme's text at 14, the brand blue at 16.
  static KitSpanStyle defaultStyle();
  static KitSpanStyle defaultHighlightStyle();
  // The spans drawn: one for the whole text without a highlight, else one a character.
  static PexaTextSpan spans(const Options& options);

  explicit CustomRichText(Options options, QWidget* parent = nullptr);
  ~CustomRichText() override;

  const Options& options() const { return _options; }
  PexaRichText* richText() const { return _text; }
  void setAlignment(Qt::Alignment alignment);

 private:
  Options _options;
  PexaRichText* _text = nullptr;

  Q_DISABLE_COPY_MOVE(CustomRichText)
};
