#include "custom_rich_text.h"

#include <QtWidgets/QVBoxLayout>

KitSpanStyle CustomRichText::defaultStyle() {
  KitSpanStyle style;
  style.fontSize = 14;
  return style;
}

KitSpanStyle CustomRichText::defaultHighlightStyle() {
  KitSpanStyle style;
  style.color = QColor(0xFF3773F5u);
  style.fontSize = 16;
  return style;
}

PexaTextSpan CustomRichText::spans(const Options& options) {
  const KitSpanStyle normal = options.style.value_or(defaultStyle());
  PexaTextSpan root;
  if (options.highlight.isEmpty()) {
    root.text = options.text;
    root.style = normal;
    return root;
  }
  const KitSpanStyle marked = options.highlightStyle.value_or(defaultHighlightStyle());
  const qsizetype start = options.text.indexOf(options.highlight);
  const qsizetype end = start < 0 ? -1 : start + options.highlight.size();
  for (qsizetype i = 0; i < options.text.size(); ++i) {
    PexaTextSpan span;
    span.text = options.text.at(i);
    const bool inside = i >= start && i < end;
    span.style = inside ? marked : normal;
    if (inside && options.highlightTappable) span.onTap = options.onTap ? options.onTap : [] {};
    root.children.append(std::move(span));
  }
  return root;
}

CustomRichText::CustomRichText(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PexaRichText::Options text;
  text.text = spans(_options);
  _text = new PexaRichText(std::move(text), this);
  layout->addWidget(_text);
}

CustomRichText::~CustomRichText() = default;

void CustomRichText::setAlignment(Qt::Alignment alignment) {
  PexaRichText::Options options = _text->options();
  options.textAlign = alignment;
  _text->setOptions(std::move(options));
}
