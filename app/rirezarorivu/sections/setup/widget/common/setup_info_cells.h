#pragma once

#include <QtCore/QMargins>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

class QLabel;

// An information row: `leading` takes the free width, `trailing` follows at its own size; with
// `hoverable` the row takes the theme's hover fill under the pointer. Widgets are taken over.
class SetupInfoItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QWidget* leading = nullptr;
    QWidget* trailing = nullptr;
    Qt::Alignment alignment = Qt::AlignVCenter;
    bool hoverable = false;
    // 8 px horizontally and 4 px vertically when absent.
    std::optional<QMargins> padding;
  };

  explicit SetupInfoItemWidget(Options options, QWidget* parent = nullptr);

  bool isHovered() const { return _hovered; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool _hoverable;
  bool _hovered = false;
};

// A subtitle line of a page: the text at 14 px with the given line height, `topSpacing` above.
class SetupSubtilItemWidget final : public QWidget {
  Q_OBJECT

 public:
  SetupSubtilItemWidget(const QString& text, int lineHeight, int topSpacing, QWidget* parent = nullptr);

  QLabel* label() const { return _label; }

 private:
  QLabel* _label = nullptr;
};

// A page-level heading: the glyph and the title on a row with a divider along its bottom, the
// description below it in a fixed grey.
class SetupSectionTilWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kDescriptionColor = 0xFFA8A9AD;

  SetupSectionTilWidget(int icon, const QString& title, const QString& description, QWidget* parent = nullptr);

  QLabel* titleLabel() const { return _title; }
  QLabel* descriptionLabel() const { return _description; }
  QWidget* headingRow() const { return _row; }

 private:
  QLabel* _title = nullptr;
  QLabel* _description = nullptr;
  QWidget* _row = nullptr;
};
