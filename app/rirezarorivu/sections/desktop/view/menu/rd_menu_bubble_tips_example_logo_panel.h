#pragma once

#include <QtWidgets/QWidget>

class AppLocalizations;
class QLabel;

// What a controlled screen shows in the privacy screen's "operating" mode, as the example inside
// that option's tip: the logo over the grey notice, in a 200 by 100 box.
class RdMenuBubbleTipsExampleLogoPanel final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;
  static constexpr int kLogoSize = 26;

  explicit RdMenuBubbleTipsExampleLogoPanel(const AppLocalizations& texts, QWidget* parent = nullptr);
  ~RdMenuBubbleTipsExampleLogoPanel() override;

  QLabel* notice() const { return _notice; }
  QLabel* logo() const { return _logo; }

 private:
  QLabel* _logo = nullptr;
  QLabel* _notice = nullptr;

  Q_DISABLE_COPY_MOVE(RdMenuBubbleTipsExampleLogoPanel)
};
