#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "search_models.h"
#include "text/kit_span_style.h"

class AppLocalizations;
class PexaRichText;

// What one run of a result's text is, which decides its style.
enum class HighlightSpanKind { plain, marked, secondary, secondaryMarked };

struct HighlightSpan {
  QString text;
  HighlightSpanKind kind = HighlightSpanKind::plain;
  KitSpanStyle style;

  bool operator==(const HighlightSpan&) const = default;
};

// One result row's text: its main field with every occurrence of the search text marked, then in
// brackets each further field that holds the search text, after the label of its kind. Partner
// IDs read in groups of three digits with the marking on the grouped digits; a MAC/IP row's main
// text stays plain. Matching is by plain text in lower case; the shown text keeps its case.
class TextHighlight final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kHighlightBlue = 0xFF3773F5;
  static constexpr QRgb kSecondaryGrey = 0xFF7C7D80;

  struct Options {
    // The highlight of a hovered row (honverLightTextStyle) or else its ordinaryHlStyle; none
    // gives the default blue at 14.
    std::optional<SearchTextStyle> highlightStyle;
    std::optional<HightLightTextModel> hitList;
    SearchHostModelPtr hit;
    bool landscape = true;
    QString keyword;
    // Opens the hit; run by a click on the text of a textHand hit.
    std::function<void(const SearchHostModelPtr&)> onOpen;
  };

  explicit TextHighlight(Options options, QWidget* parent = nullptr);
  ~TextHighlight() override;

  // The runs of the text, in order; empty for an empty keyword or no hits.
  static QList<HighlightSpan> buildSpans(const Options& options, const AppLocalizations& texts);
  // The label written before a further field: "Device ID:", "IP:", "MAC:", "Note:", or "".
  static QString getHitTypeString(SearchHitType type, const AppLocalizations& texts);

  const Options& options() const { return _options; }
  // Shows another hit (or the same one in another state) in place.
  void setOptions(Options options);
  PexaRichText* richText() const { return _text; }
  // All runs joined: what the row reads.
  QString plainText() const;

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();
  void rebuild(QList<HighlightSpan> spans);
  bool clickable() const;

  Options _options;
  QList<HighlightSpan> _spans;
  bool _clickable = false;
  PexaRichText* _text = nullptr;

  Q_DISABLE_COPY_MOVE(TextHighlight)
};
