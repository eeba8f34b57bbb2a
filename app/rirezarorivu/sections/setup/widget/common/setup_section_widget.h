#pragma once

#include <QtCore/QMargins>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
struct PexaThemeExtension;

// A titled section of a settings page: the title row (title, grey subtitle, link), an optional
// description line with a control at its end, then the content. Widgets passed in are taken over.
class SetupSectionWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    std::optional<int> titleWidth;
    QString subtitle;
    QWidget* link = nullptr;
    QString description;
    QWidget* descriptionTrailing = nullptr;
    QWidget* child = nullptr;
    int titleBottomSpacing = 12;
    int bottomSpacing = 24;
    int topSpacing = 0;
    // Replaces the whole title row.
    QWidget* titleWidget = nullptr;
    QMargins padding;
  };

  explicit SetupSectionWidget(Options options, QWidget* parent = nullptr);

  QLabel* titleLabel() const { return _title; }
  QLabel* descriptionLabel() const { return _description; }
  QWidget* child() const { return _child; }

 protected:
  // A theme switch writes the texts again in the new theme's colours.
  void changeEvent(QEvent* event) override;

 private:
  void colourTexts(const PexaThemeExtension& palette);

  QLabel* _title = nullptr;
  QLabel* _subtitle = nullptr;
  QLabel* _description = nullptr;
  QWidget* _child = nullptr;
  QString _titleText;
  QString _subtitleText;
  QString _descriptionText;
};
