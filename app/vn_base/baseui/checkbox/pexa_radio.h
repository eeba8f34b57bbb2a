#pragma once

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>

// A bare radio mark with a label, for lists that keep their own choice: a blue ring always, a blue
// dot when `value` equals `groupValue` (values of any type, compared as QVariants). A tap on the
// row calls onChanged; no hover, focus or disabled look.
class PexaRadio final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QVariant value;
    QVariant groupValue;
    std::function<void()> onChanged;
    double size = 12;
    // Right of the mark, taken over by the radio.
    QWidget* child = nullptr;
  };

  explicit PexaRadio(Options options, QWidget* parent = nullptr);
  ~PexaRadio() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  bool isChosen() const { return _options.value == _options.groupValue; }
  QRectF markRect() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void apply();

  Options _options;

  Q_DISABLE_COPY_MOVE(PexaRadio)
};
