#include "pexa_rich_text.h"

#include <QtCore/QEvent>

#include <algorithm>

#include "text/kit_span_text.h"

namespace {

void flattenSpans(const PexaTextSpan& span, const KitSpanStyle& inherited, QList<KitSpan>& runs,
             QList<std::function<void()>>& taps) {
  const KitSpanStyle style = inherited.merged(span.style);
  QString key;
  if (span.onTap) {
    key = QString::number(taps.size());
    taps.append(span.onTap);
  }
  if (span.widget != nullptr) {
    runs.append({.style = style, .widget = span.widget});
  } else if (!span.text.isEmpty()) {
    runs.append({.text = span.text, .style = style, .key = key});
  }
  for (const PexaTextSpan& child : span.children) flattenSpans(child, style, runs, taps);
}

}  // namespace

PexaRichText::PexaRichText(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  _view = new KitSpanText({}, this);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  _view->onTapKey = [this](const QString& key) {
    const qsizetype index = key.toInt();
    if (index < 0 || index >= _taps.size()) return;
    const std::function<void()> tap = _taps[index];
    tap();
  };
  rebuild();
}

PexaRichText::~PexaRichText() = default;

void PexaRichText::setOptions(Options options) {
  _options = std::move(options);
  rebuild();
}

void PexaRichText::changeEvent(QEvent* event) {
  // The app's family comes with the theme.
  if (event->type() == QEvent::FontChange) rebuild();
  QWidget::changeEvent(event);
}

void PexaRichText::rebuild() {
  QList<KitSpan> runs;
  _taps.clear();
  // The root style holds only the app's font family; everything else comes from the spans.
  flattenSpans(_options.text, KitSpanStyle{.fontFamily = font().family()}, runs, _taps);
  _view->setOptions({.spans = std::move(runs),
                     .maxLines = _options.maxLines.value_or(0),
                     .overflow = _options.overflow,
                     .alignment = _options.textAlign,
                     .wrap = true});
}

QSize PexaRichText::sizeHint() const { return _view->sizeHint(); }

QSize PexaRichText::minimumSizeHint() const { return _view->minimumSizeHint(); }

int PexaRichText::heightForWidth(int width) const {
  // A layout asks at the width it has, even for a text held narrower than that.
  return _view->heightForWidth(std::min(width, maximumWidth()));
}

void PexaRichText::resizeEvent(QResizeEvent*) { _view->setGeometry(rect()); }

bool PexaRichText::event(QEvent* event) {
  // The text's size changed: the owner's layout hears it from here.
  if (event->type() == QEvent::LayoutRequest) updateGeometry();
  return QWidget::event(event);
}
