#include "text_highlight.h"

#include <QtCore/QEvent>
#include <QtCore/QVarLengthArray>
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

bool isAscii(QStringView text) {
  char16_t any = 0;
  for (const QChar c : text) any |= c.unicode();
  return any < 0x80;
}

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

// Where `lowerKeyword` (ASCII, lower case) next occurs in `text` (ASCII) from `from` on, read in
// lower case: the place in the lowered copy, found without making it.
qsizetype indexOfLowered(QStringView text, QStringView lowerKeyword, qsizetype from) {
  const qsizetype n = lowerKeyword.size();
  for (qsizetype at = from; at + n <= text.size(); ++at) {
    qsizetype i = 0;
    while (i < n && lowerAscii(text[at + i].unicode()) == lowerKeyword[i].unicode()) ++i;
    if (i == n) return at;
  }
  return -1;
}

// The text as it is matched: lower case. An ASCII text is only read in lower case (the keyword
// being ASCII too, every occurrence is the same), so no copy is made of it.
struct Matched {
  Matched(const QString& text, bool asciiKeyword) : text(text), ascii(asciiKeyword && isAscii(text)) {
    if (!ascii) lower = text.toLower();
  }
  qsizetype indexOf(const QString& lowerKeyword, qsizetype from) const {
    return ascii ? indexOfLowered(text, lowerKeyword, from) : lower.indexOf(lowerKeyword, from);
  }
  const QString& text;
  bool ascii;
  QString lower;
};

struct Occurrence {
  qsizetype start;
  qsizetype end;
};

// Non-overlapping occurrences, each search starting at the end of the previous one.
using Occurrences = QVarLengthArray<Occurrence, 8>;

Occurrences occurrences(const Matched& text, const QString& lowerKeyword) {
  Occurrences found;
  if (lowerKeyword.isEmpty()) return found;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(lowerKeyword, from);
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
  // Every row of a page is drawn with the same keyword: it is lowered once.
  thread_local QString lastKeyword;
  thread_local QString lastLowered;
  if (options.keyword != lastKeyword) {
    lastKeyword = options.keyword;
    lastLowered = options.keyword.toLower();
  }
  const QString keyword = lastLowered;
  const KitSpanStyle highlight = options.highlightStyle ? styleOf(*options.highlightStyle) : defaultHighlightStyle();
  const bool macIpRow = options.hit && options.hit->sectionType == SearchSectionType::macip;
  const bool asciiKeyword = isAscii(keyword);
  const QList<HitModel>& hits = options.hitList->hits;
  spans.reserve(hits.size() * 5);
  for (qsizetype i = 0; i < hits.size(); ++i) {
    const HitModel& hit = hits[i];
    const bool further = i > 0;
    const Matched lower(hit.text, asciiKeyword);
    if (further && lower.indexOf(keyword, 0) < 0) continue;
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
    const Occurrences found = occurrences(lower, keyword);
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
          spans.append({hit.text.mid(written, occurrence.start - written), plainSpan.kind, plainSpan.style});
        }
        spans.append({hit.text.mid(occurrence.start, occurrence.end - occurrence.start), markedSpan.kind,
                      markedSpan.style});
        written = occurrence.end;
      }
      if (written < hit.text.size()) spans.append({hit.text.mid(written), plainSpan.kind, plainSpan.style});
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

QString TextHighlight::plainText() const {
  QString text;
  for (const HighlightSpan& span : _spans) text += span.text;
  return text;
}

void TextHighlight::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) rebuild();
  QWidget::changeEvent(event);
}

void TextHighlight::setOptions(Options options) {
  _options = std::move(options);
  // A row that reads and reacts as before (a new search that marks it alike) keeps its laid-out
  // text: a tap reads the hit from the options when it comes.
  QList<HighlightSpan> spans = buildSpans(_options, getLocalizations(this));
  if (spans == _spans && clickable() == _clickable) return;
  rebuild(std::move(spans));
}

bool TextHighlight::clickable() const {
  return _options.landscape && _options.hit && _options.hit->honverStyle == HonverStyle::textHand;
}

void TextHighlight::rebuild() { rebuild(buildSpans(_options, getLocalizations(this))); }

void TextHighlight::rebuild(QList<HighlightSpan> spans) {
  _spans = std::move(spans);
  const bool clickable = this->clickable();
  _clickable = clickable;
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
