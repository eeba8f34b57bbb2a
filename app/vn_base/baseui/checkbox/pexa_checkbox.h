#pragma once

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace vn::kit {
class CheckboxFocusRing;
class KitInteraction;
}

// A 14-pixel check box drawn by the kit with an optional label. A tap on the row or the main Enter
// key (not the keypad's) reports a toggle through onChanged; the owner flips `value`. Disabled:
// no taps, keys, hover or focus changes, a grey box and no tick.
class PexaCheckbox final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool value = false;
    std::function<void()> onChanged;
    // Shown right of the box, taken over by the checkbox; wins over `text`.
    QWidget* label = nullptr;
    std::optional<QString> text;
    double fontSize = 14;
    QColor textColor = QColor::fromRgba(0xFF484848);
    bool disabled = false;
    QColor disabledColor = QColor::fromRgba(0xFFC9CDD4);
    QColor disabledFillColor = QColor::fromRgba(0xFFF7F8FA);
    // Border of the unticked box at rest; none: role border3.
    std::optional<QColor> borderColor;
    // Vertical alignment of box and label: Qt::AlignTop, Qt::AlignVCenter or Qt::AlignBottom.
    Qt::Alignment crossAxisAlignment = Qt::AlignVCenter;
    double boxTop = 1.6;
  };

  explicit PexaCheckbox(Options options, QWidget* parent = nullptr);
  ~PexaCheckbox() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);

  bool isHovered() const;
  // Focused and the focus came with Tab: the ring shows, one pixel outside the checkbox.
  bool showsFocusRing() const;
  // The 14 by 14 box, in the checkbox's coordinates.
  QRectF boxRect() const;

  // QWidget
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void apply();
  QWidget* labelWidget() const;
  double boxAreaWidth() const;
  double boxAreaHeight() const;
  int labelHeight(int width) const;
  void placeLabel();
  void showRing();

  Options _options;
  QLabel* _textLabel = nullptr;
  vn::kit::KitInteraction* _interaction = nullptr;
  QPointer<vn::kit::CheckboxFocusRing> _ring;

  Q_DISABLE_COPY_MOVE(PexaCheckbox)
};
