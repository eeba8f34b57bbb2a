#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include "ad/ad_engine.h"
#include "device_list_secondtap_menu_item_model.h"
#include "fastcode_record.h"
#include "home_common_state_mixin.h"
#include "home_view_model.h"

class LoginStatusHelper;
class QLabel;
class QToolButton;

// One partner of the history as a card: its remark (or its ID grouped for display) and the star.
class FastcodeHistoryCard final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 190;
  static constexpr int kHeight = 88;
  static constexpr int kStarSize = 28;
  static constexpr int kStarInset = 4;
  static constexpr int kStarredGlyph = 0xE784;
  static constexpr int kUnstarredGlyph = 0xE785;

  FastcodeHistoryCard(HistoryRecordInfo entry, QWidget* parent = nullptr);

  const HistoryRecordInfo& entry() const { return _entry; }
  QLabel* title() const { return _title; }
  QToolButton* star() const { return _star; }
  int starGlyph() const { return _entry.isStarred ? kStarredGlyph : kUnstarredGlyph; }
  // The full title (the tooltip) and the text shown.
  QString fullTitle() const { return _fullTitle; }

  std::function<void()> onStar;
  std::function<void(QPoint globalPosition)> onPress;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  HistoryRecordInfo _entry;
  QString _fullTitle;
  QLabel* _title = nullptr;
  QToolButton* _star = nullptr;
  bool _hovered = false;
};

// The history of the wide home page: the partners recently controlled by ID as cards of
// 190 x 88, three a row, with an ad card in front when one is available. Starred partners always
// show; the others fill up to five cards. A press on a card opens its tap menu.
class HomeFastcodeHistoryWidget final : public QWidget, public HomeCommonStateMixin {
  Q_OBJECT

 public:
  static constexpr int kRowWidth = 570;
  static constexpr int kMaxCards = 5;
  static constexpr char16_t kAdPosition[] = u"VN_UIKIT_HOME";

  explicit HomeFastcodeHistoryWidget(HomeViewModel& vm, QWidget* parent = nullptr);
  ~HomeFastcodeHistoryWidget() override;

  // The entries shown, in order (the ad card is not among them).
  const QList<HistoryRecordInfo>& shownEntries() const { return _shown; }
  const QList<FastcodeHistoryCard*>& cards() const { return _cards; }
  QWidget* adCard() const { return _adCard; }
  const std::optional<AdvertisementInfo>& ad() const { return _ad; }
  int gap() const { return _gap; }
  bool isPolling() const;

  // The card's press: opens the tap menu at `globalPosition`.
  void openMenu(const HistoryRecordInfo& entry, QPoint globalPosition);
  void handleMenuChoice(const FastcodeTapMenuItemModel& item, const HistoryRecordInfo& entry);
  void toggleStar(const HistoryRecordInfo& entry);
  // Starts the ad handling (after the first frame).
  void startAds();
  void fetchAd();

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void place();
  void setAd(std::optional<AdvertisementInfo> ad);
  bool inDeviceList(const QString& fastcode) const;

  QPointer<HomeViewModel> _vm;
  QList<HistoryRecordInfo> _shown;
  QList<FastcodeHistoryCard*> _cards;
  QWidget* _adCard = nullptr;
  std::optional<AdvertisementInfo> _ad;
  int _gap = 0;
  std::unique_ptr<LoginStatusHelper> _poller;
  std::unique_ptr<AdverListenMgr::Subscription> _adEvents;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
