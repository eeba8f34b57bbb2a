#pragma once

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

#include "kit/kit_paint.h"
#include "kit/kit_text.h"

namespace vn::kit {

// The box every tooltip of the kit draws: a filled, bordered, rounded box with its text inside the
// padding and its shadows declared for the entry that shows it.
class TooltipBox final : public QWidget {
 public:
  struct Options {
    QColor background;
    QColor border;
    double borderWidth = 1;
    double radius = 4;
    QList<KitBoxShadow> shadows;
    QMargins padding;
    KitText::Options text;
    // Fixed sizes; none: from the text and the padding.
    std::optional<int> width;
    std::optional<int> height;
  };

  explicit TooltipBox(Options options, QWidget* parent = nullptr);

  KitText* text() const { return _text; }
  QString message() const { return _options.text.text; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Options _options;
  KitText* _text = nullptr;
};

}  // namespace vn::kit
