#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <functional>

#include "popup_menu/pexa_popup_menu.h"

class SensitiveProcessViewModel;
class SetpCheckboxItemWidget;
class VNRcConfigModel;

// The framed list's scrolling body: a wheel at either end in the direction that cannot move
// passes on to the page, so the page scrolls.
class SensitiveProcessListBodyWidget final : public QScrollArea {
  Q_OBJECT

 public:
  SensitiveProcessListBodyWidget(const QStringList& processList, std::function<void(const QString&)> onDelete,
                                 QWidget* parent = nullptr);

 protected:
  // QWidget
  void wheelEvent(QWheelEvent* event) override;
};

// The framed list of watched programs, 360 by 136, or the hint while it is empty.
class SensitiveProcessListPanelWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 136;
  static constexpr int kRowHeight = 32;

  SensitiveProcessListPanelWidget(const QStringList& processList, std::function<void(const QString&)> onDelete,
                                  QWidget* parent = nullptr);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
};

// The "Add" and "Clear" links.
class SensitiveProcessActionsWidget final : public QWidget {
  Q_OBJECT

 public:
  SensitiveProcessActionsWidget(std::function<void()> onAdd, std::function<void()> onClear, QWidget* parent = nullptr);
};

// The list panel with the action links to its right.
class SensitiveProcessEditorWidget final : public QWidget {
  Q_OBJECT

 public:
  SensitiveProcessEditorWidget(const QStringList& processList, std::function<void()> onAdd, std::function<void()> onClear,
                               std::function<void(const QString&)> onDelete, QWidget* parent = nullptr);
};

// The running-detection check box.
class SensitiveRunningAlertWidget final : public QWidget {
  Q_OBJECT

 public:
  SensitiveRunningAlertWidget(bool value, std::function<void(bool current)> onChange, QWidget* parent = nullptr);
};

// The security page's sensitive-process section: the master check box and, while it is on, the
// list editor, detection while accepting code with its rule, and running detection. Every action
// goes to its own `SensitiveProcessViewModel`; the section redraws when that model changes.
class SensitiveProcessWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIndent = 26;
  static constexpr int kSelectorWidth = 360;
  static constexpr int kMenuGap = 4;
  static constexpr int kMenuMaxHeight = 300;
  static constexpr int kMenuItemHeight = 40;

  explicit SensitiveProcessWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  ~SensitiveProcessWidget() override;

  SensitiveProcessViewModel& viewModel() const { return *_viewModel; }
  // The rule selector's menu, none while the rule is hidden.
  PexaPopupMenu* ruleMenu() const { return _ruleMenu.data(); }

 private:
  void rebuild();
  void scheduleRebuild();
  QWidget* buildAcceptCodeBlock(QWidget* parent);
  QWidget* buildRuleMenu();

  SensitiveProcessViewModel* _viewModel = nullptr;
  QWidget* _content = nullptr;
  QPointer<PexaPopupMenu> _ruleMenu;
  bool _rebuildPending = false;

  Q_DISABLE_COPY_MOVE(SensitiveProcessWidget)
};

// Installs the section "SensitiveProcessWidget" of the security page.
void installSensitiveProcessSections();
