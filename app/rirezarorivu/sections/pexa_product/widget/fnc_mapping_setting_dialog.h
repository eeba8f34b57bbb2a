#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "fnc_mapping_item.h"
#include "plugin_execute_result.h"

class FncViewModel;
class PexaButton;
class PexaSwitch;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
namespace pexa_parts {
class Glyph;
}
namespace vn::toolkit {
class Timer;
}

// The switch of the product and of each rule: it shows the item's `enabled` and reports a tap
// through `onChanged`; it never changes the item itself.
class FncMappingEnableWidget final : public QWidget {
  Q_OBJECT

 public:
  FncMappingEnableWidget(const FncMappingItem& item, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
  PexaSwitch* pexaSwitch() const { return _switch; }

 private:
  PexaSwitch* _switch = nullptr;
};

// The real-name notice: "Verify Identity" with Cancel and "Verify Now"; the latter closes it and
// then runs `onVerify` with the context.
class FncRealNameDialog final {
 public:
  static QCoro::Task<> show(const QWidget* context, std::function<void(QWidget* context)> onVerify);
  // The configured real-name verification page, opened in the browser.
  static void openVerifyPage(QWidget* context);
  static QString verifyPageAddress();
};

// Asks before the product is switched off; true only when confirmed.
QCoro::Task<bool> fncMappingCloseConfirmDialog(const QWidget* context);

// What the dialog reaches outside itself; the defaults are the real owners.
struct FncMappingSettingServices {
  std::function<QCoro::Task<PluginExecuteResult>(QString method, QString param, std::optional<QString> remoteId)>
      executeWithAuth;
  std::function<void(const QString& value)> track;
  std::function<QCoro::Task<bool>(const QWidget* context)> confirmProductClose;
  std::function<QCoro::Task<bool>(const QWidget* context)> confirmDelete;
  std::function<QCoro::Task<bool>(const QWidget* context)> confirmQuit;
  std::function<QCoro::Task<>(const QWidget* context, std::function<void(QWidget*)> onVerify)> realNameDialog;
  std::function<void(QWidget* context)> openVerifyPage;
  // The app's root context for the real-name notice after a save.
  std::function<QWidget*()> rootContext;
  // Closes the dialog's page with the result (none after the save's real-name notice).
  std::function<void(QWidget* dialog, std::optional<bool> result)> close;
  FncViewModel* viewModel = nullptr;
};

// The port-mapping settings of one host: whether the product runs there, its rules, and their
// editing, switching, deleting and saving through the sign-in guard. Its result is the product's
// on/off state when closed by its close button.
class FncMappingSettingDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 900;
  static constexpr int kHeight = 560;
  static constexpr int kTipMs = 3000;

  FncMappingSettingDialog(QString hostName, QString remoteId, FncMappingSettingServices services = {},
                          QWidget* parent = nullptr);
  ~FncMappingSettingDialog() override;

  // Shows the dialog over the app's root; the product's state, none when it closed without one.
  static QCoro::Task<std::optional<bool>> show(QWidget* context, QString hostName, QString remoteId);
  // The same with the dialog's services given (its close is always the page's).
  static QCoro::Task<std::optional<bool>> showWith(QWidget* context, QString hostName, QString remoteId,
                                                   FncMappingSettingServices services);
  using QWidget::show;

  // State, for owners and tests.
  const QList<FncMappingItem>& rows() const { return _rows; }
  const QList<FncMappingItem>& listedRules() const { return _listedRules; }
  bool productEnabled() const { return _productEnabled; }
  bool switchBusy() const { return _switchBusy; }
  bool hasChanges() const { return _hasChanges; }
  bool needsRealName() const { return _needsRealName; }
  bool realNameLocked() const { return _realNameLocked; }
  bool tipsVisible() const { return _tipsVisible; }
  std::optional<QString> tipsText() const { return _tipsText; }
  QString titleText() const;
  QString badgeText() const;
  std::optional<bool> closedWith() const { return _closedWith; }

  // Widgets.
  QWidget* tipBox() const { return _tipBox; }
  QWidget* busyLine() const { return _busyLine; }
  QWidget* ruleArea() const { return _ruleArea; }
  QWidget* tableCard() const { return _card; }
  PexaButton* addButton() const { return _addButton; }
  PexaButton* applyButton() const { return _applyButton; }
  FncMappingEnableWidget* productSwitch() const { return _productSwitch; }
  pexa_parts::Glyph* closeButton() const { return _closeButton; }
  QWidget* rowWidget(int index) const;
  QLineEdit* editor(int row, const QString& name) const;

  // Operations of the controls.
  QCoro::Task<> _listFncMappingRules();
  QCoro::Task<> _onEnableFncMappingChanged(bool value);
  void _updateStatus(int row, bool value);
  void addRule();
  QCoro::Task<> deleteRule(int index);
  QCoro::Task<> _saveFNCMappingRules();
  void apply();
  QCoro::Task<> handleClose();
  void chooseProtocol(int row, const QString& shown);
  void copyPublicAddr(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCoro::Task<> _createFncMappingRules(QString json);
  QCoro::Task<> _updateFncMappingRules(QString json);
  QCoro::Task<> _deleteFncMappingRules(QString json);
  QCoro::Task<PluginExecuteResult> run(QString method, QString param);
  void _handleRpcNestedError(const PluginExecuteResult& result);
  void _showErrorTips(std::optional<QString> text);
  QCoro::Task<> _processPendingErrors();
  void validateRow(FncMappingItem& row, bool forSave) const;
  void closeWith(std::optional<bool> result);
  void rebuildTable();
  void rebuildRows();
  void refreshHeader();
  void refreshApply();
  void placeTip();
  QWidget* buildRow(int index, QWidget* parent);
  void openProtocolMenu(int row, QWidget* field);

  QString _hostName;
  QString _remoteId;
  FncMappingSettingServices _services;
  QList<FncMappingItem> _rows;
  QList<FncMappingItem> _listedRules;
  bool _productEnabled = false;
  bool _switchBusy = false;
  bool _hasChanges = false;
  bool _needsRealName = false;
  bool _realNameLocked = false;
  bool _realNamePending = false;
  bool _realNameDialogShowing = false;
  bool _tipsVisible = false;
  std::optional<QString> _tipsText;
  std::unique_ptr<vn::toolkit::Timer> _tipsTimer;
  std::optional<bool> _closedWith;
  bool _closed = false;

  QLabel* _title = nullptr;
  QLabel* _badge = nullptr;
  pexa_parts::Glyph* _closeButton = nullptr;
  QWidget* _productRow = nullptr;
  FncMappingEnableWidget* _productSwitch = nullptr;
  QWidget* _card = nullptr;
  QVBoxLayout* _cardLayout = nullptr;
  QWidget* _busyLine = nullptr;
  QWidget* _ruleArea = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _rowsHolder = nullptr;
  QVBoxLayout* _rowsLayout = nullptr;
  PexaButton* _addButton = nullptr;
  PexaButton* _applyButton = nullptr;
  QWidget* _tipBox = nullptr;
  QLabel* _tipLabel = nullptr;
  QList<QWidget*> _rowWidgets;

  Q_DISABLE_COPY_MOVE(FncMappingSettingDialog)
};
