#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QStackedLayout;

enum class ProjectionPageTab { projection, extendScreen };

// One of the two tab buttons: the selected one bordered and filled, its label in the primary
// text colour; the other transparent in the secondary colour. The "Extended" button carries a
// small red "NEW" badge at its top-right corner.
class _TabButton final : public QWidget {
  Q_OBJECT

 public:
  _TabButton(QString label, bool showNewBadge, std::function<void()> onTap, QWidget* parent = nullptr);

  const QString& label() const { return _label; }
  bool selected() const { return _selected; }
  void setSelected(bool selected);
  bool showNewBadge() const { return _showNewBadge; }
  // The badge's box, in the button's coordinates; empty without one.
  QRect badgeRect() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString _label;
  bool _selected = false;
  bool _showNewBadge = false;
  std::function<void()> _onTap;

  Q_DISABLE_COPY_MOVE(_TabButton)
};

// The page's two tabs, "Project" and "Extended", over the content of the chosen one. Choosing
// "Extended" starts the extended-screen QR code (not awaited; a failure is logged).
class ProjectionModeTabBar final : public QWidget {
  Q_OBJECT

 public:
  ProjectionModeTabBar(QWidget* projectionContent, QWidget* extendScreenContent,
                       ProjectionPageTab initialTab = ProjectionPageTab::projection, QWidget* parent = nullptr);

  ProjectionPageTab currentTab() const { return _currentTab; }
  _TabButton* projectionButton() const { return _projectionButton; }
  _TabButton* extendScreenButton() const { return _extendScreenButton; }
  QWidget* tabBox() const { return _tabBox; }

  // Shows `tab` without the switch's analytics and side effects (a rebuilt page).
  void showTab(ProjectionPageTab tab);
  void _switchToProjection();
  void _switchToExtendScreen();

 private:
  void apply();

  ProjectionPageTab _currentTab = ProjectionPageTab::projection;
  QWidget* _tabBox = nullptr;
  _TabButton* _projectionButton = nullptr;
  _TabButton* _extendScreenButton = nullptr;
  QStackedLayout* _content = nullptr;

  Q_DISABLE_COPY_MOVE(ProjectionModeTabBar)
};

