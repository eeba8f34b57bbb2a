#pragma once

#include <QtWidgets/QWidget>

// The small "Beta" badge beside the names of menu items of features in beta.
class BetaTips final : public QWidget {
  Q_OBJECT

 public:
  explicit BetaTips(QWidget* parent = nullptr);
  ~BetaTips() override;

  // The badge reads the same in every language.
  static QString text();

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont badgeFont() const;

  Q_DISABLE_COPY_MOVE(BetaTips)
};
