#pragma once

#include <QtWidgets/QWidget>

class QLabel;

// The static splash of "/launch": the logo and the product name in the middle, the ICP filing
// line (its number opens the filing register) and the copyright line of this year at the bottom.
class LaunchPage final : public QWidget {
  Q_OBJECT

 public:
  explicit LaunchPage(QWidget* parent = nullptr);
  ~LaunchPage() override;

  QLabel* filingLine() const { return _filing; }
  QLabel* copyrightLine() const { return _copyright; }
  QWidget* logo() const { return _logo; }
  QWidget* productName() const { return _name; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* _logo = nullptr;
  QWidget* _name = nullptr;
  QLabel* _filing = nullptr;
  QLabel* _copyright = nullptr;

  Q_DISABLE_COPY_MOVE(LaunchPage)
};
