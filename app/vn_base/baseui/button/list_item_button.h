#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace vn::kit {
class KitInteraction;
}

// A full-width blue action row (the bottom of device pages): a primary button without sizes,
// border, ring or affixes; the label is centred and always in textColor.
class ListItemButton final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    // Line height as a factor of the label size (1.5 and 2 in use); none: the font's own.
    std::optional<double> lineHeight;
    QColor textColor = Qt::white;
    std::optional<QColor> color, hoverColor, activeColor, disabledColor;
    std::function<void()> onTap;
    bool disabled = false;
  };

  explicit ListItemButton(Options options, QWidget* parent = nullptr);
  ~ListItemButton() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  // The fill painted now.
  QColor currentFill() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  int lineHeight() const;

  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(ListItemButton)
};
