#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include "config_text_conversions.h"

class PexaButton;
class PexaPopupMenu;
class QLabel;
class QVBoxLayout;
class SetpCheckboxItemWidget;
class UpgradeSetupViewModel;
class VNRcConfigModel;

// The beta program's two steps as the update section asks for them. The defaults do what the
// beta program's owner will (store the switch, reset the update view model on joining, check
// again); its owner replaces them when it lands.
struct BetaProgramActions {
  std::function<void(QWidget* context)> joinBetaProgram;
  std::function<void(QWidget* context)> leaveBetaProgram;
  static BetaProgramActions& get();
  static BetaProgramActions defaults();
};

// "Software Update" of the general settings page: the update method and the beta switch.
class SoftwareUpdateWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFieldWidth = 360;
  static constexpr int kItemHeight = 40;

  SoftwareUpdateWidget(VNRcConfigModel& config, UpgradeSetupViewModel& vm, QWidget* parent = nullptr);
  ~SoftwareUpdateWidget() override;

  QString fieldText() const;
  // The menu's entries, as the user sees them (tests).
  void choose(AppUpdateMethod method);
  SetpCheckboxItemWidget* betaCell() const { return _beta; }
  void tapBeta();
  QWidget* field() const { return _field; }

 private:
  void refresh();
  QWidget* buildMenu();

  VNRcConfigModel& _config;
  UpgradeSetupViewModel& _vm;
  QWidget* _field = nullptr;
  QLabel* _fieldText = nullptr;
  PexaPopupMenu* _menu = nullptr;
  SetpCheckboxItemWidget* _beta = nullptr;
  QVBoxLayout* _layout = nullptr;
};

// The update page's version panel: current version, "Update Now" and the notes.
class UpgradeInfoWodget final : public QWidget {
  Q_OBJECT

 public:
  explicit UpgradeInfoWodget(UpgradeSetupViewModel& vm, QWidget* parent = nullptr);

  PexaButton* updateButton() const { return _button; }
  QLabel* latestLabel() const { return _latest; }
  QWidget* notesBox() const { return _notes; }

 private:
  void rebuild();

  UpgradeSetupViewModel& _vm;
  QVBoxLayout* _layout = nullptr;
  QLabel* _version = nullptr;
  QWidget* _trailing = nullptr;
  PexaButton* _button = nullptr;
  QLabel* _latest = nullptr;
  QWidget* _notes = nullptr;
};

// The about page's "Version Update" cell.
class CheckNewVersionWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit CheckNewVersionWidget(UpgradeSetupViewModel& vm, QWidget* parent = nullptr);
  QString valueText() const;
  void tap();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void refresh();
  UpgradeSetupViewModel& _vm;
  QLabel* _value = nullptr;
};

// The builders of "SoftwareUpdateWidget" and "UpgradeInfoWodget" for the settings pages.
void installUpgradeSetupSections();
