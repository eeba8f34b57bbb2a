#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

class BoolValueNotifier;

namespace vn::kit {
class KitInteraction;
class KitHoverTooltip;
}

// The host list's group toggle in the top bar: expands or collapses the groups and keeps the
// choice for the account. Once per installation, after its first frame, it shows a guide beside
// itself that stays until the user confirms it or taps elsewhere.
class TopbarIconGroupToggleWidget final : public QWidget {
  Q_OBJECT

 public:
  static inline const QString kGuideName = QStringLiteral("topbar_group_toggle_guide");
  static constexpr int kSize = 30;
  static constexpr int kGlyphSize = 15;

  explicit TopbarIconGroupToggleWidget(QWidget* parent = nullptr);
  ~TopbarIconGroupToggleWidget() override;

  bool isGuideShowing() const { return _isGuideShowing; }
  bool groupShown() const;
  QString tooltipText() const;
  void handleToggleGroup();

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> checkShowGuide();
  void buildPopMenu();
  void guideDismissed();
  void refreshTooltip();

  BoolValueNotifier* _flag = nullptr;
  bool _isGuideShowing = false;
  vn::kit::KitInteraction* _interaction = nullptr;
  vn::kit::KitHoverTooltip* _tooltip = nullptr;

  Q_DISABLE_COPY_MOVE(TopbarIconGroupToggleWidget)
};
