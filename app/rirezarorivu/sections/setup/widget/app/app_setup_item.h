#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;

// A settings row of the app pages: the title with a trailing control at the right end of its
// line (none given: the kit's arrow), an optional description in smaller secondary text below,
// and an optional extra control at the far right of the whole row. The row shows the pressed
// colour while a pointer is down on it; a completed tap runs onTap.
class AppSetupItemWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kArrowGlyph = 58969;

  struct Options {
    QString title;
    // Taken over; none: the arrow glyph.
    QWidget* trailing = nullptr;
    std::optional<QString> description;
    std::function<void()> onTap;
    int topMargin = 0;
    // Taken over.
    QWidget* extra = nullptr;
  };

  explicit AppSetupItemWidget(Options options, QWidget* parent = nullptr);

  bool isPressed() const { return _pressed; }
  QLabel* titleLabel() const { return _title; }
  QLabel* descriptionLabel() const { return _description; }
  QWidget* trailing() const { return _trailing; }
  QWidget* extra() const { return _extra; }
  // The painted block (the row less its top margin).
  QRect blockRect() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void setPressed(bool pressed);

  Options _options;
  bool _pressed = false;
  QLabel* _title = nullptr;
  QLabel* _description = nullptr;
  QWidget* _trailing = nullptr;
  QWidget* _extra = nullptr;

  Q_DISABLE_COPY_MOVE(AppSetupItemWidget)
};
