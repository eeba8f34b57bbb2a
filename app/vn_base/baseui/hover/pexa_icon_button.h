#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace vn::kit {
class KitInteraction;
}

// A square icon button: transparent at rest, a light fill under the pointer, the content centred.
// With a builder the content is made again, for the new hover state, whenever the pointer enters
// or leaves.
class PexaIconButton final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The content when there is no builder; taken over by the button.
    QWidget* icon = nullptr;
    std::function<QWidget*(bool isHovered)> builder;
    double size = 32;
    std::optional<QColor> hoverBgColor;
    std::function<void()> onTap;
    std::optional<QMargins> margin;
  };

  explicit PexaIconButton(Options options, QWidget* parent = nullptr);
  ~PexaIconButton() override;

  bool isHovered() const;
  QWidget* content() const { return _content; }
  QRect boxRect() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void build();

  Options _options;
  QWidget* _content = nullptr;
  bool _builtHovered = false;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(PexaIconButton)
};
