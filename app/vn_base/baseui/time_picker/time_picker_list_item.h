#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace vn::kit {
class KitInteraction;
}

// One number of a time picker column: 24 high with 4 above and below, the text centred in
// `text1`, on `bg3` while the pointer is over it or while it is the selected number.
class TimePickerListItem final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    std::function<void()> onTap;
    bool selected = false;
  };

  static constexpr int kRowHeight = 24;
  static constexpr int kRowMargin = 4;

  explicit TimePickerListItem(Options options, QWidget* parent = nullptr);
  ~TimePickerListItem() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  bool hovered() const;
  // The painted row: the widget less its margin above and below.
  QRect rowRect() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(TimePickerListItem)
};
