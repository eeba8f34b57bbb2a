#pragma once

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "protect_records.h"
#include "protection_tables.h"

class DetailTabController;
class ElectricProtectionToggleRow;
class PexaMultiStackPage;
class PowerProtectionWidget;
class QStackedWidget;
class QVariantAnimation;
class WakeupDeviceItem;
namespace vn::kit {
class KitAnimationController;
class KitText;
}  // namespace vn::kit

// One title of the page's header: the selected one larger and in the primary text colour, with a
// short bar under it that fades in; the others smaller and in the secondary colour.
class ElectricProtectionHeaderTab final : public QWidget {
  Q_OBJECT

 public:
  ElectricProtectionHeaderTab(const QString& title, bool selected, std::function<void()> onTap,
                              QWidget* parent = nullptr);
  ~ElectricProtectionHeaderTab() override;

  const QString& title() const { return _title; }
  bool isSelected() const { return _selected; }
  void setSelected(bool selected);
  double barOpacity() const { return _barOpacity; }
  QSize sizeHint() const override { return {96, 52}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString _title;
  bool _selected = false;
  double _barOpacity = 0;
  std::function<void()> _onTap;
  QVariantAnimation* _fade = nullptr;
};

// The voltage or current tab: the lower group's card above the upper group's, each a switch row
// above a value row.
class ElectricProtectionTwoTogglePanel final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString lowerTitle, upperTitle;
    QString lowerLabel, upperLabel;
    QString lowerValue, upperValue;
    bool lowerOn = false;
    bool upperOn = false;
    std::function<void()> onEditLower, onEditUpper;
    std::function<void(bool)> onToggleLower, onToggleUpper;
  };

  explicit ElectricProtectionTwoTogglePanel(Options options, QWidget* parent = nullptr);

  const Options& options() const { return _options; }
  // The values and switches shown, in place (a switch being tapped stays the same widget).
  void setState(const QString& lowerValue, const QString& upperValue, bool lowerOn, bool upperOn);
  ElectricProtectionToggleRow* lowerToggle() const { return _lowerToggle; }
  ElectricProtectionToggleRow* upperToggle() const { return _upperToggle; }
  QWidget* lowerValueRow() const { return _lowerValueRow; }
  QWidget* upperValueRow() const { return _upperValueRow; }

 private:
  Options _options;
  ElectricProtectionToggleRow* _lowerToggle = nullptr;
  ElectricProtectionToggleRow* _upperToggle = nullptr;
  QWidget* _lowerValueRow = nullptr;
  QWidget* _upperValueRow = nullptr;
  vn::kit::KitText* _lowerValueText = nullptr;
  vn::kit::KitText* _upperValueText = nullptr;
};

// The threshold editor open over the page in stacked mode.
enum class ElectricProtectThresholdOverlayType { vdc, cur };

struct ElectricProtectThresholdOverlay {
  ElectricProtectThresholdOverlayType type = ElectricProtectThresholdOverlayType::vdc;
  bool isLower = true;

  static ElectricProtectThresholdOverlay vdc(bool isLower) { return {ElectricProtectThresholdOverlayType::vdc, isLower}; }
  static ElectricProtectThresholdOverlay cur(bool isLower) { return {ElectricProtectThresholdOverlayType::cur, isLower}; }
  bool operator==(const ElectricProtectThresholdOverlay&) const = default;
};

// The protection limits of a power strip or PDU in tabs: switched on and off at once through the
// device cloud (put back when it refuses), edited in the threshold and power-rule editors. Pushed
// (a page of its own; editors pushed on top) or stacked (editors slide in over the page).
class ElectricProtectionWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    std::function<void()> onBack;
    bool isPushed = false;
  };

  explicit ElectricProtectionWidget(Options options, QWidget* parent = nullptr);
  ~ElectricProtectionWidget() override;

  const PduVdcProtect& vdc() const { return _vdc; }
  const PduCurrentProtect& current() const { return _cur; }
  bool isLoading() const { return _loading; }
  int reloadCounter() const { return _reloadCounter; }
  const QList<ElectricProtectTab>& tabTypes() const { return _tabTypes; }
  DetailTabController* tabController() const { return _tabController; }
  vn::kit::KitAnimationController* stackPageController() const { return _stackPageController; }
  QList<ElectricProtectionHeaderTab*> headerTabs() const { return _headerTabs; }
  ElectricProtectionTwoTogglePanel* voltagePanel() const { return _voltagePanel; }
  ElectricProtectionTwoTogglePanel* currentPanel() const { return _currentPanel; }
  PowerProtectionWidget* powerList() const;
  PexaMultiStackPage* stackPage() const { return _stack; }
  // The editor over the page in stacked mode; none when none is open.
  QWidget* openOverlay() const;
  const std::optional<PduPowerProtect>& powerOverlay() const { return _powerOverlay; }
  const std::optional<ElectricProtectThresholdOverlay>& thresholdOverlay() const { return _thresholdOverlay; }
  QWidget* backButton() const { return _back; }

  void _toggleVdc(bool lower, bool on);
  void _toggleCur(bool lower, bool on);
  void _editVdc(bool lower);
  void _editCur(bool lower);
  QCoro::Task<> _onEmbeddedPowerItemEdit(PduPowerProtect rule, QSet<int> outlets);
  void _closeAnyOverlay();

 private:
  QWidget* buildBase();
  QWidget* buildOverlay();
  void rebuildPowerList();
  void refreshPanels();
  void refreshBody();
  void _onTabControllerTick();
  void openOverlayPage();
  QCoro::Task<> _load();
  QCoro::Task<> toggle(bool vdc, bool lower, bool on);
  QCoro::Task<> save(bool vdc, ElectricProtectThresholdEditResult result);
  QCoro::Task<> pushThresholdEditor(bool vdc, bool lower);

  Options _options;
  bool _enableCurrentProtectionTab = true;
  QList<ElectricProtectTab> _tabTypes;
  PduVdcProtect _vdc = PduVdcProtect::defaults();
  PduCurrentProtect _cur = PduCurrentProtect::defaults();
  bool _loading = false;
  int _reloadCounter = 0;
  std::optional<PduPowerProtect> _powerOverlay;
  std::optional<ElectricProtectThresholdOverlay> _thresholdOverlay;
  int _lastSettledTab = 0;
  DetailTabController* _tabController = nullptr;
  vn::kit::KitAnimationController* _stackPageController = nullptr;
  QMetaObject::Connection _closeWatch;
  QList<ElectricProtectionHeaderTab*> _headerTabs;
  QWidget* _back = nullptr;
  QStackedWidget* _body = nullptr;
  QStackedWidget* _tabBodies = nullptr;
  QWidget* _powerTab = nullptr;
  QPointer<PowerProtectionWidget> _powerList;
  ElectricProtectionTwoTogglePanel* _voltagePanel = nullptr;
  ElectricProtectionTwoTogglePanel* _currentPanel = nullptr;
  PexaMultiStackPage* _stack = nullptr;
};
