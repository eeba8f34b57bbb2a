#include "text_highlight.h"

#include <QtCore/QEvent>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "fast_code_utils.h"
#include "l10n.h"
#include "text/pexa_rich_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

KitSpanStyle styleOf(const SearchTextStyle& style) {
  return KitSpanStyle{.color = style.color, .fontSize = style.fontSize};
}

// The theme's primary text colour (the rich text's own) at 14.
KitSpanStyle normalStyle() { return KitSpanStyle{.fontSize = 14}; }
KitSpanStyle secondaryStyle() { return KitSpanStyle{.color = QColor::fromRgba(TextHighlight::kSecondaryGrey), .fontSize = 12}; }
KitSpanStyle secondaryHighlightStyle() {
  return KitSpanStyle{.color = QColor::fromRgba(TextHighlight::kHighlightBlue), .fontSize = 12};
}
KitSpanStyle defaultHighlightStyle() {
  return KitSpanStyle{.color = QColor::fromRgba(TextHighlight::kHighlightBlue), .fontSize = 14};
}

struct Occurrence {
  qsizetype start;
  qsizetype end;
};

// Non-overlapping occurrences, each search starting at the end of the previous one.
QList<Occurrence> occurrences(const QString& lowerText, const QString& lowerKeyword) {
  QList<Occurrence> found;
  if (lowerKeyword.isEmpty()) return found;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = lowerText.indexOf(lowerKeyword, from);
    if (at < 0) break;
    found.append({at, at + lowerKeyword.size()});
    from = at + lowerKeyword.size();
  }
  return found;
}

// A position of the ungrouped ID in the text with a blank after every three characters.
qsizetype grouped(qsizetype position) { return position + position / 3; }

}  // namespace

QString TextHighlight::getHitTypeString(SearchHitType type, const AppLocalizations& texts) {
  switch (type) {
    case SearchHitType::fastCode: return texts.fastcode() + u':';
    case SearchHitType::ip: return texts.ip(u":"_s);
    case SearchHitType::mac: return texts.mac(u":"_s);
    case SearchHitType::description: return texts.searchNote();
    case SearchHitType::name:
    case SearchHitType::defual: return {};
  }
  return {};
}

QList<HighlightSpan> TextHighlight::buildSpans(const Options& options, const AppLocalizations& texts) {
  QList<HighlightSpan> spans;
  if (options.keyword.isEmpty() || !options.hitList || options.hitList->hits.isEmpty()) return spans;
  const QString keyword = options.keyword.toLower();
  const KitSpanStyle highlight = options.highlightStyle ? styleOf(*options.highlightStyle) : defaultHighlightStyle();
  const bool macIpRow = options.hit && options.hit->sectionType == SearchSectionType::macip;
  const QList<HitModel>& hits = options.hitList->hits;
  for (qsizetype i = 0; i < hits.size(); ++i) {
    const HitModel& hit = hits[i];
    const bool further = i > 0;
    const QString lower = hit.text.toLower();
    if (further && !lower.contains(keyword)) continue;
    if (!further && macIpRow) {
      spans.append({hit.text, HighlightSpanKind::plain, normalStyle()});
      continue;
    }
    if (further) {
      spans.append({u" ("_s, HighlightSpanKind::secondary, secondaryStyle()});
      spans.append({getHitTypeString(hit.type, texts), HighlightSpanKind::secondary, secondaryStyle()});
    }
    const HighlightSpan plainSpan = further ? HighlightSpan{{}, HighlightSpanKind::secondary, secondaryStyle()}
                                            : HighlightSpan{{}, HighlightSpanKind::plain, normalStyle()};
    const HighlightSpan markedSpan = further
                                         ? HighlightSpan{{}, HighlightSpanKind::secondaryMarked, secondaryHighlightStyle()}
                                         : HighlightSpan{{}, HighlightSpanKind::marked, highlight};
    const QList<Occurrence> found = occurrences(lower, keyword);
    if (hit.type == SearchHitType::fastCode) {
      const QString shown = FastCodeUtils::insertSpaces(hit.text);
      const qsizetype first = spans.size();
      for (const QChar c : shown) {
        HighlightSpan span = plainSpan;
        span.text = QString(c);
        spans.append(span);
      }
      for (const Occurrence& occurrence : found) {
        // The last matched character's grouped place, plus one: a match ending at a group's end
        // leaves the blank after it plain and stays inside the text.
        const qsizetype start = grouped(occurrence.start);
        const qsizetype end = grouped(occurrence.end - 1) + 1;
        if (start < 0 || end > shown.size()) continue;
        for (qsizetype at = start; at < end; ++at) {
          spans[first + at].kind = markedSpan.kind;
          spans[first + at].style = markedSpan.style;
        }
      }
      // Ten digits read 3, 3 and 4: the blank before the last digit goes.
      if (hit.text.size() >= 10 && spans.size() - first >= 2 && spans[spans.size() - 2].text == u" "_s) {
        spans.removeAt(spans.size() - 2);
      }
    } else {
      qsizetype written = 0;
      for (const Occurrence& occurrence : found) {
        if (occurrence.start > written) {
          HighlightSpan span = plainSpan;
          span.text = hit.text.mid(written, occurrence.start - written);
          spans.append(span);
        }
        HighlightSpan span = markedSpan;
        span.text = hit.text.mid(occurrence.start, occurrence.end - occurrence.start);
        spans.append(span);
        written = occurrence.end;
      }
      if (written < hit.text.size()) {
        HighlightSpan span = plainSpan;
        span.text = hit.text.mid(written);
        spans.append(span);
      }
    }
    if (further) spans.append({u")"_s, HighlightSpanKind::secondary, secondaryStyle()});
  }
  return spans;
}

TextHighlight::TextHighlight(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _text = new PexaRichText({.maxLines = 1, .overflow = KitTextOverflow::ellipsis}, this);
  layout->addWidget(_text);
  rebuild();
}

TextHighlight::~TextHighlight() = default;

void TextHighlight::setOptions(Options options) {
  _options = std::move(options);
  rebuild();
}

QString TextHighlight::plainText() const {
  QString text;
  for (const HighlightSpan& span : _spans) text += span.text;
  return text;
}

void TextHighlight::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) rebuild();
  QWidget::changeEvent(event);
}

void TextHighlight::rebuild() {
  _spans = buildSpans(_options, getLocalizations(this));
  const bool clickable = _options.landscape && _options.hit && _options.hit->honverStyle == HonverStyle::textHand;
  PexaTextSpan root;
  for (const HighlightSpan& span : _spans) {
    PexaTextSpan child{.text = span.text, .style = span.style};
    if (clickable) {
      child.onTap = [this] {
        if (_options.onOpen) _options.onOpen(_options.hit);
      };
    }
    root.children.append(std::move(child));
  }
  PexaRichText::Options text = _text->options();
  text.text = std::move(root);
  _text->setOptions(std::move(text));
  if (clickable) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
}
