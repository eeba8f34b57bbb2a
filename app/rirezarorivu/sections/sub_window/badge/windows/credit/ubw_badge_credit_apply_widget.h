#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

#include "ubw_badge_credit_apply_vm.h"

class PexaButton;
class QLabel;
class QScrollArea;
class UbwTitleBarBadgeWidget;

// What a press of the authorisation request's buttons runs, and the link of the refused-repeatedly
// state.
class CreditApplyActions final {
 public:
  CreditApplyActions() = delete;

  // Local-mouse check (applying state only), tracking, posting and the result toast. Skips the
  // result handling when `context` is gone.
  static QCoro::Task<> handleCreditAuthAction(UBWBadgeCreditApplyVM* vm, QWidget* context, CreditBtnType button,
                                              std::shared_ptr<UbwBadgeCreditApplyModel> model);
  static void goToManagePlatform();
  // The account's device-management page: the installation setting [credit_apply] manage_url.
  static QString managePlatformUrl();
};

// The platform glyph of the applying controller's header; 0 for none.
int creditApplyPlatformGlyph(const QString& controlPlatform);

// The root of the authorisation request window: the title bar, the body of the state and the
// footer with Refuse (counting down) and the right button.
class UbwBadgeCreditApplyWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwBadgeCreditApplyWidget(const QCborMap& argument, qint64 windowId, QWidget* parent = nullptr);
  ~UbwBadgeCreditApplyWidget() override;

  UBWBadgeCreditApplyVM& viewModel() { return *_baseVM; }
  UbwTitleBarBadgeWidget* titleBar() const { return _titleBar; }
  PexaButton* refuseButton() const { return _refuse; }
  PexaButton* rightButton() const { return _right; }
  QWidget* body() const { return _body; }
  // The header title of the applying state, as shown in full.
  QString applyingTitle() const;
  // Every label of the body, top to bottom, for the tests and the photographs.
  QStringList bodyTexts() const;
  // Presses as a tap does (the card of a scope, the right button, Refuse, the management link).
  void chooseScope(CreditRadioType type);
  void pressRight();
  void pressRefuse();
  void pressManageLink();

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  void rebuildBody();
  QWidget* buildApplying();
  QWidget* buildResult();
  QWidget* buildRefuseAll();
  QWidget* buildFirstSuccess();
  QWidget* singleLine(const QString& text);
  QString refuseLabel() const;

  std::shared_ptr<UbwBadgeCreditApplyModel> _windowM;
  std::unique_ptr<UBWBadgeCreditApplyVM> _baseVM;
  QString _listenerTarget;
  UbwTitleBarBadgeWidget* _titleBar = nullptr;
  QScrollArea* _scroll = nullptr;
  QWidget* _bodyHolder = nullptr;
  QWidget* _body = nullptr;
  PexaButton* _refuse = nullptr;
  PexaButton* _right = nullptr;
  QWidget* _ring = nullptr;
  QString _builtFor;
};
