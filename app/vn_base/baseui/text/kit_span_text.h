#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "text/kit_span_style.h"

class QTextDocument;

namespace vn::kit {
class SpanWidgetHandler;
}

// One run of a span text: text in a style, or an embedded widget in the line.
struct KitSpan {
  QString text;
  KitSpanStyle style;
  // Runs with the same non-empty key are one target: they report hover, press and tap together.
  QString key;
  // Under the pointer over a keyed run.
  Qt::CursorShape cursor = Qt::PointingHandCursor;
  // An embedded widget instead of text, taken over and centred on its line.
  QWidget* widget = nullptr;
};

// Rich text of styled runs laid out as one paragraph flow (wrapping at the width, Chinese
// included), with embedded widgets, a line limit that clips or ends in "…", an alignment, and
// pointer reports for keyed runs. The spans are laid out again whenever they change, and after
// a theme switch (unset colours are read from the theme then).
class KitSpanText final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QList<KitSpan> spans;
    // Inherited by every run; unset members come from the widget.
    KitSpanStyle style;
    // 0: no limit.
    int maxLines = 0;
    KitTextOverflow overflow = KitTextOverflow::clip;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wrap = true;
  };

  explicit KitSpanText(Options options, QWidget* parent = nullptr);
  ~KitSpanText() override;

  const Options& options() const { return _options; }
  // New runs; embedded widgets that the new runs no longer hold are deleted.
  void setOptions(Options options);

  // A keyed run's pointer reports: the key under the pointer (empty when it left), pressed (empty
  // on release or cancel) and a completed tap (press and release on the same key).
  std::function<void(const QString& key)> onHoverKey;
  std::function<void(const QString& key)> onPressKey;
  std::function<void(const QString& key)> onTapKey;

  // The key of the run at `point`, empty when none.
  QString keyAt(QPoint point) const;
  // Where the first character of the first run with `key` is drawn; empty when none shows.
  QRect keyRect(const QString& key) const;
  QString hoveredKey() const { return _hovered; }
  QString pressedKey() const { return _pressed; }
  // The text as laid out (embedded widgets as U+FFFC), with the ellipsis when cut.
  QString shownText() const;
  int lineCount() const;
  bool isCut() const { return _cut; }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return _options.wrap; }
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Range {
    int start = 0;
    int end = 0;
    int span = 0;
  };

  void adoptWidgets(const QList<KitSpan>& old);
  // The runs as a document; `ranges` receives where each run lies in it.
  std::unique_ptr<QTextDocument> buildDocument(QList<Range>* ranges = nullptr) const;
  // Lays the runs out at `width`, applying the line limit.
  void layoutAt(int width);
  double visibleHeight(const QTextDocument& document) const;
  void placeWidgets();
  // Size hints and heights at other widths each lay the runs out afresh, and a layout asks for them
  // several times per change; they are kept until the runs, the font or the style change. Runs that
  // hold widgets are measured every time, as a widget may change its size unseen.
  void forgetSizes();
  bool sizesKept() const;
  int spanAt(QPoint point) const;
  void setHovered(const QString& key);

  Options _options;
  std::unique_ptr<vn::kit::SpanWidgetHandler> _handler;
  std::unique_ptr<QTextDocument> _document;
  QList<Range> _ranges;
  int _laidOutWidth = -1;
  mutable QSize _hint;
  mutable int _hintMaximumWidth = -1;
  mutable int _probedWidth = -1;
  mutable int _probedHeight = 0;
  bool _cut = false;
  QString _hovered;
  QString _pressed;

  Q_DISABLE_COPY_MOVE(KitSpanText)
};
