#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "text/kit_span_style.h"

class KitSpanText;

// A tree of styled text: each span's style is merged over its parent's, and its children follow
// its own text. A span may run an action when tapped, or be an embedded widget.
struct PexaTextSpan {
  QString text;
  KitSpanStyle style;
  QList<PexaTextSpan> children;
  std::function<void()> onTap;
  // An embedded widget instead of text, taken over by the rich text.
  QWidget* widget = nullptr;
};

// Rich text in the app's font: the span tree drawn with the family of the theme in effect, a line
// limit with clipping or an ellipsis, an alignment, soft wrapping.
class PexaRichText final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaTextSpan text;
    // None: no limit.
    std::optional<int> maxLines;
    KitTextOverflow overflow = KitTextOverflow::clip;
    Qt::Alignment textAlign = Qt::AlignLeft;
  };

  explicit PexaRichText(Options options, QWidget* parent = nullptr);
  ~PexaRichText() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  KitSpanText* textView() const { return _view; }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void rebuild();

  Options _options;
  KitSpanText* _view = nullptr;
  QList<std::function<void()>> _taps;

  Q_DISABLE_COPY_MOVE(PexaRichText)
};
