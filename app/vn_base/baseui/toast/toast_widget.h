#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "icon/pexa_icon_data.h"

namespace vn::kit {
class KitText;
}

enum class ToastPosition { top, center, bottom };

// The card of a toast: an optional glyph, then the message (at most 3 lines, cut with an
// ellipsis) or the caller's content, on the background colour. It places itself in its overlay:
// 16 inside the sides, `topPosition` (else 150 for top, 0 otherwise) from the top, 150 above the
// bottom for bottom; centred across the window in a box `width` wide.
class ToastWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString message;
    // The caller's content instead of the message, built as a child of `parent`.
    std::function<QWidget*(QWidget* parent)> child;
    // None (a null glyph): no glyph.
    PexaIconData iconData;
    QColor iconColor = Qt::white;
    ToastPosition position = ToastPosition::bottom;
    QColor backgroundColor = QColor(0xFF373739);
    QColor textColor = Qt::white;
    std::optional<Qt::Alignment> textAlign;
    std::optional<double> width;
    std::optional<double> topPosition;
  };

  explicit ToastWidget(Options options, QWidget* parent = nullptr);
  ~ToastWidget() override;

  const Options& options() const { return _options; }
  // The card's rectangle in an overlay of `overlaySize`; lays the content out for it.
  QRect cardRect(const QSize& overlaySize);
  vn::kit::KitText* text() const { return _text; }
  QWidget* content() const { return _content; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  vn::kit::KitText* _text = nullptr;
  QWidget* _content = nullptr;

  Q_DISABLE_COPY_MOVE(ToastWidget)
};
