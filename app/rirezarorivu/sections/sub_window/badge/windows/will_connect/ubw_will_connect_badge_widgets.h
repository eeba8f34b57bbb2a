#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "time_source.h"
#include "ubw_badge_models.h"
#include "ubw_badge_will_connect_model.h"

class GlyphIcon;
class PexaButton;
class QLabel;

// The answer row of the incoming request window: Reject, counting 60 s down to a timeout, and
// Accept, held back 10 s (gray, taps ignored) when the requester is rated risky, then red; blue
// without a risk. Taps act only for the local mouse (a failing test counts as local).
class UbwWillConnectBadgeBtnWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefuseSeconds = 60;
  static constexpr int kAcceptSeconds = 10;

  UbwWillConnectBadgeBtnWidget(bool isRisk, std::function<void(BtnClickEventType)> onClick,
                               QWidget* parent = nullptr);
  ~UbwWillConnectBadgeBtnWidget() override;

  void reloadWithRisk(bool risk);

  int refuseSeconds() const { return _refuseSeconds; }
  bool refuseCounting() const { return _refuseCounting; }
  int acceptSeconds() const { return _acceptSeconds; }
  bool acceptCounting() const { return _acceptCounting; }
  BadgeAcceptBtnType acceptBtnType() const { return _acceptBtnType; }
  QString refuseLabel() const;
  QString acceptLabel() const;
  PexaButton* refuseButton() const { return _refuse; }
  PexaButton* acceptButton() const { return _accept; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void _refuseStartCountdown();
  void _acceptStartCountdown();
  void tapAccept();
  void tapRefuse();
  void _checkLocalMouseExecute(std::function<void()> action);
  void apply();

  std::function<void(BtnClickEventType)> _onClick;
  int _refuseSeconds = kRefuseSeconds;
  bool _refuseCounting = false;
  std::unique_ptr<vn::toolkit::Timer> _refuseTimer;
  int _acceptSeconds = kAcceptSeconds;
  bool _acceptCounting = false;
  std::unique_ptr<vn::toolkit::Timer> _acceptTimer;
  BadgeAcceptBtnType _acceptBtnType = BadgeAcceptBtnType::blue;
  bool _withRisk = false;
  PexaButton* _refuse = nullptr;
  PexaButton* _accept = nullptr;
};

// The requester block: the title (who asks for what) and the account line with its sign.
class UbwWillConnectBadgeHolderWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kRiskRed = 0xFFDD3A5F;
  // The icon font's enterprise badge, warning sign and person sign.
  static constexpr int kEnterpriseGlyph = 59060;
  static constexpr int kWarningGlyph = 59172;
  static constexpr int kPersonGlyph = 59089;

  UbwWillConnectBadgeHolderWidget(QString titleText, double textHeight, bool isChangeControl,
                                  QWidget* parent = nullptr);

  // Builds the block again from the view model's state.
  void update(IdLoadState loadState, const std::optional<UbwBadgeRiskLevelModel>& riskModel,
              const QString& localeName);

  IdLoadState shownState() const { return _shownState; }
  QString riskLine() const { return _riskLine; }
  QString titleText() const { return _titleText; }
  QLabel* titleLabel() const { return _title; }
  QLabel* lineLabel() const { return _line; }
  GlyphIcon* icon() const { return _icon; }

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void apply();

  QString _titleText;
  IdLoadState _shownState = IdLoadState::loading;
  QString _riskLine;
  std::optional<UbwBadgeRiskLevelModel> _riskModel;
  IdLoadState _loadState = IdLoadState::loading;
  QString _localeName;
  QLabel* _title = nullptr;
  QLabel* _line = nullptr;
  GlyphIcon* _icon = nullptr;
};
