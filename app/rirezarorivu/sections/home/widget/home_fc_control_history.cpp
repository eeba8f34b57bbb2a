/*
 * Lays the recent partner IDs out as cards, with an optional ad card ahead of them, and carries
 * out what a press on a card or its star asks for. The view model's changed signal, a finished
 * star toggle and a new ad all lead to rebuild(), which re-reads the history, replaces the cards
 * and ends in place(). Cards only call back through onStar and onPress; the panel turns these into
 * a star toggle or a tap menu, whose choice lands in handleMenuChoice(). Ads arrive through the
 * login poller and the ad events, whose callbacks test _alive because they can fire late.
 */
#include "home_fc_control_history.h"

#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <cmath>

#include "fast_code_utils.h"
#include "fastcode_history_menu.h"
#include "home_alert.h"
#include "home_history_services.h"
#include "home_tasks.h"
#include "icon/pexa_icon_fonts.h"
#include "login_status_helper.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

HomeHistoryServices& historyPanelServices() { return HomeHistoryServices::instance(); }

constexpr char16_t kMenuAction[] = u"首页_识别码连接_左键识别码记录";

// A five-pointed star, filled when starred, in the square `box`.
void paintStar(QPainter& painter, const QRectF& box, bool filled, const QColor& color) {
  // Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first angle
  // is -90 degrees, which points up because y grows downwards: in a 16 pixel box the radii are 8
  // and 3.6, and the first corner is the middle of the top edge.
  QPolygonF star;
  const QPointF centre = box.center();
  const double outer = box.width() / 2.0;
  const double inner = outer * 0.45;
  for (int i = 0; i < 10; ++i) {
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const double radius = i % 2 == 0 ? outer : inner;
    star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
  }
  painter.setPen(QPen(color, 1.4));
  painter.setBrush(filled ? QBrush(color) : Qt::NoBrush);
  painter.drawPolygon(star);
}

// The star state is fixed at construction; a toggle becomes visible only because rebuild() makes
// new cards.
class StarButton final : public QToolButton {
 public:
  StarButton(bool starred, QWidget* parent) : QToolButton(parent), _starred(starred) {
    setObjectName(u"historyStar"_s);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    setFixedSize(FastcodeHistoryCard::kStarSize, FastcodeHistoryCard::kStarSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres a 16 pixel glyph: in the 28 pixel button it starts at (6, 6).
    const QRectF glyph((width() - 16) / 2.0, (height() - 16) / 2.0, 16, 16);
    const PexaIconData icon(_starred ? FastcodeHistoryCard::kStarredGlyph : FastcodeHistoryCard::kUnstarredGlyph);
    const QColor color = _starred ? QColor::fromRgba(0xFFFFB400) : PexaThemeFunction::theme(this).text3;
    // When the icon font lacks the glyph, the star is drawn by hand in the same box and colour, so
    // the button never looks empty.
    if (PexaIconFonts::hasGlyph(icon)) {
      PexaIconFonts::paint(painter, glyph, icon, color);
    } else {
      paintStar(painter, glyph, _starred, color);
    }
  }

 private:
  bool _starred;
};

}  // namespace

FastcodeHistoryCard::FastcodeHistoryCard(HistoryRecordInfo entry, QWidget* parent)
    : QWidget(parent), _entry(std::move(entry)) {
  setObjectName(u"historyCard"_s);
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  // A remark takes the title, otherwise the grouped ID does. paintEvent() draws the smaller ID
  // line only when there is a remark, so the ID is not shown twice.
  _fullTitle = _entry.sRemark.isEmpty() ? FastCodeUtils::getShowFastCode(_entry.sFastCode) : _entry.sRemark;
  _title = new QLabel(this);
  _title->setObjectName(u"historyCardTitle"_s);
  QFont font = _title->font();
  font.setPixelSize(16);
  font.setWeight(QFont::Medium);
  _title->setFont(font);
  // The width is 190 - 16 - 28 - 4 = 142, so the title ends at x = 158, exactly where the star
  // begins. Font and geometry must be set before the text is elided, as both decide where it is
  // cut.
  _title->setGeometry(16, 20, kWidth - 16 - kStarSize - kStarInset, 24);
  _title->setText(_title->fontMetrics().elidedText(_fullTitle, Qt::ElideRight, _title->width()));
  // Mouse events over the title go straight to the card, so a press there opens the menu just as
  // one beside it does.
  _title->setAttribute(Qt::WA_TransparentForMouseEvents);
  setToolTip(_fullTitle);
  _star = new StarButton(_entry.isStarred, this);
  // onStar is read at click time because the panel assigns it only after the card is built. The
  // button consumes the left press, so starring does not open the tap menu as well.
  connect(_star, &QToolButton::clicked, this, [this] {
    if (onStar) onStar();
  });
  _star->move(kWidth - kStarInset - kStarSize, kStarInset);
}

void FastcodeHistoryCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  // The 1 pixel inset leaves room for the outline and for the hover shadow, which is the same box
  // moved down by 1: it ends at y = 88, the card's full height.
  QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (_hovered) {
    QPainterPath shadow;
    shadow.addRoundedRect(box.translated(0, 1), 6, 6);
    painter.fillPath(shadow, palette.shadow.isValid() ? QColor(0, 0, 0, 24) : QColor(0, 0, 0, 24));
  }
  QPainterPath card;
  card.addRoundedRect(box, 6, 6);
  QLinearGradient fill(box.topLeft(), box.bottomRight());
  fill.setColorAt(0, palette.primaryLight);
  fill.setColorAt(1, palette.bg4);
  painter.fillPath(card, fill);
  painter.setPen(QPen(palette.border1, 1));
  painter.drawPath(card);
  painter.setPen(palette.text3);
  QFont small = font();
  small.setPixelSize(12);
  painter.setFont(small);
  const QString id = FastCodeUtils::getShowFastCode(_entry.sFastCode);
  if (!_entry.sRemark.isEmpty()) painter.drawText(QRectF(16, 50, kWidth - 32, 20), Qt::AlignLeft | Qt::AlignVCenter, id);
}

void FastcodeHistoryCard::mousePressEvent(QMouseEvent* event) {
  // Left and right buttons open the same menu. The position is passed on in screen coordinates,
  // since the menu is not placed relative to the card.
  if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) && onPress) {
    onPress(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void FastcodeHistoryCard::enterEvent(QEnterEvent*) {
  _hovered = true;
  update();
}

void FastcodeHistoryCard::leaveEvent(QEvent*) {
  _hovered = false;
  update();
}

void FastcodeHistoryCard::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

HomeFastcodeHistoryWidget::HomeFastcodeHistoryWidget(HomeViewModel& vm, QWidget* parent)
    : QWidget(parent), HomeCommonStateMixin(vm, this, [] { return PluginType::desktop; }), _vm(&vm),
      _poller(std::make_unique<LoginStatusHelper>()) {
  setObjectName(u"HomeFastcodeHistoryWidget"_s);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&vm, &HomeViewModel::changed, this, &HomeFastcodeHistoryWidget::rebuild);
  rebuild();
  // Ad handling waits for the event loop, so the panel is built and returned before the first
  // login check.
  QTimer::singleShot(0, this, [self = QPointer<HomeFastcodeHistoryWidget>(this)] {
    if (self) self->startAds();
  });
}

// The shared flag turns false before anything else is torn down, so a callback or coroutine that
// holds a copy sees it and leaves the panel alone. Only then are the subscription, the poll and
// the tap menu ended.
HomeFastcodeHistoryWidget::~HomeFastcodeHistoryWidget() {
  *_alive = false;
  if (_adEvents) _adEvents->cancel();
  _poller->closeCheckLoginStatus();
  FastcodeTapMenuMgr::dismiss();
}

bool HomeFastcodeHistoryWidget::isPolling() const { return _poller->isChecking(); }

// Compares bare IDs with the cached hosts, unlike the star, which is looked up by the "k" key.
// Null hosts are skipped.
bool HomeFastcodeHistoryWidget::inDeviceList(const QString& fastcode) const {
  for (const auto& host : historyPanelServices().fastcodeHosts()) {
    if (host && host->fastcode() == fastcode) return true;
  }
  return false;
}

void HomeFastcodeHistoryWidget::rebuild() {
  // An open menu was raised for a card that is about to be deleted.
  FastcodeTapMenuMgr::dismiss();
  QList<HistoryRecordInfo> starred;
  QList<HistoryRecordInfo> others;
  if (_vm) {
    for (HistoryRecordInfo& entry : _vm->fcHistoryList) {
      // The star is not taken from the stored record but worked out anew from the cached hosts.
      // `entry` is a reference, so the result is also written back into the view model's list.
      entry.isStarred = historyPanelServices().fastcodeGroupGetHost(fastcodeHostKey(entry.sFastCode)) != nullptr;
      (entry.isStarred ? starred : others) << entry;
    }
  }
  // Starred entries come first and are not capped; each group keeps the history's order. Two
  // starred and seven others give 2 + 3 = 5 cards, while six starred give six cards and no others.
  _shown = starred;
  if (starred.size() < kMaxCards) _shown << others.mid(0, kMaxCards - starred.size());

  // The old widgets are deleted at once, not through deleteLater(), which is why setAd() defers
  // its rebuild.
  qDeleteAll(_cards);
  _cards.clear();
  delete _adCard;
  _adCard = nullptr;
  // The switch is read on each rebuild: while it is off, a fetched ad stays in _ad but gets no
  // card.
  if (_ad && historyPanelServices().advertMessage()) {
    AdWidget::Options options;
    options.info = *_ad;
    options.styleModel = AdStyleModel::picStyleOne(QString::fromUtf16(kAdPosition));
    // The card sits in the history row, flat like the history cards beside it.
    options.showBoxShadow = false;
    options.clickCloseIconCallBack = [self = QPointer<HomeFastcodeHistoryWidget>(this)] {
      if (self) self->setAd(std::nullopt);
    };
    options.clickPicCallBack = [self = QPointer<HomeFastcodeHistoryWidget>(this)] {
      if (!self) return;
      // The panel pointer is a coroutine parameter, not a capture, because the closure is a
      // temporary that is gone once the coroutine suspends. It is tested again after the wait, as
      // the panel may have been destroyed meanwhile.
      vn::home::runDetached(
          [](QPointer<HomeFastcodeHistoryWidget> panel) -> QCoro::Task<> {
            const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
            auto next = co_await tool->getTransAdInfo(QString::fromUtf16(kAdPosition), true, false);
            if (panel) panel->setAd(std::move(next));
          }(self),
          u"[home_fc_control_history] [clickPic] "_s);
    };
    _adCard = AdWidget::create(std::move(options), this);
    // With no widget created, _adCard stays null, and the height and placement count the history
    // cards alone.
    if (_adCard != nullptr) {
      _adCard->setFixedSize(FastcodeHistoryCard::kWidth, FastcodeHistoryCard::kHeight);
      _adCard->show();
    }
  }
  for (const HistoryRecordInfo& entry : _shown) {
    auto* card = new FastcodeHistoryCard(entry, this);
    // The callback keeps the ID and looks the record up in _shown when called; the first match
    // wins if an ID occurs twice.
    card->onStar = [this, fastcode = entry.sFastCode] {
      for (const HistoryRecordInfo& shown : _shown) {
        if (shown.sFastCode == fastcode) {
          toggleStar(shown);
          return;
        }
      }
    };
    card->onPress = [this, fastcode = entry.sFastCode](QPoint at) {
      for (const HistoryRecordInfo& shown : _shown) {
        if (shown.sFastCode == fastcode) {
          openMenu(shown, at);
          return;
        }
      }
    };
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    card->show();
    _cards << card;
  }
  updateGeometry();
  place();
}

int HomeFastcodeHistoryWidget::heightForWidth(int width) const {
  const int count = _cards.size() + (_adCard != nullptr ? 1 : 0);
  // Without this return, zero items would give zero rows and a height of minus one gap.
  if (count == 0) return 0;
  // The width left over beyond three cards is split between the two gutters, which also serve as
  // the row spacing. Four items at width 630 have a gap of 30 and (4 + 2) / 3 = 2 rows, so 2 * 88
  // + 30 = 206.
  const int gap = std::max(0, (width - kRowWidth) / 2);
  const int rows = (count + 2) / 3;
  return rows * FastcodeHistoryCard::kHeight + (rows - 1) * gap;
}

QSize HomeFastcodeHistoryWidget::sizeHint() const { return {kRowWidth, heightForWidth(kRowWidth)}; }

void HomeFastcodeHistoryWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void HomeFastcodeHistoryWidget::place() {
  // Must stay the same formula as in heightForWidth(), or the rows would not fit the fixed height.
  // At width 630, item 4 goes to row 1, column 1, at (220, 118); an ad card takes slot 0.
  _gap = std::max(0, (width() - kRowWidth) / 2);
  QList<QWidget*> items;
  if (_adCard != nullptr) items << _adCard;
  for (FastcodeHistoryCard* card : _cards) items << card;
  for (int i = 0; i < items.size(); ++i) {
    const int row = i / 3;
    const int column = i % 3;
    items[i]->move(column * (FastcodeHistoryCard::kWidth + _gap), row * (FastcodeHistoryCard::kHeight + _gap));
  }
  const int height = heightForWidth(width());
  // Setting the height can resize the panel, and resizeEvent() calls place() again; the comparison
  // ends that loop once the height is right.
  if (minimumHeight() != height || maximumHeight() != height) setFixedHeight(height);
}

void HomeFastcodeHistoryWidget::toggleStar(const HistoryRecordInfo& entry) {
  const std::shared_ptr<bool> alive = _alive;
  // The lambda captures nothing because its coroutine outlives it. The record is copied into a
  // parameter, since `entry` may refer to an element of _shown, which a rebuild replaces during
  // the wait.
  auto run = [](HomeFastcodeHistoryWidget* self, std::shared_ptr<bool> guard, HistoryRecordInfo record) -> QCoro::Task<> {
    const bool changed = record.isStarred ? co_await self->removeFromStarred(record) : co_await self->addToStarred(record);
    if (*guard && changed) self->rebuild();
  };
  vn::home::runDetached(run(this, alive, entry), u"[home_fc_control_history] [toggleStar] "_s);
}

void HomeFastcodeHistoryWidget::openMenu(const HistoryRecordInfo& entry, QPoint globalPosition) {
  FastcodeTapMenuOptions options;
  options.context = this;
  options.globalPosition = globalPosition;
  options.entry = entry;
  options.isInDeviceList = inDeviceList(entry.sFastCode);
  options.onTap = [self = QPointer<HomeFastcodeHistoryWidget>(this)](const FastcodeTapMenuItemModel& item,
                                                                      const HistoryRecordInfo& record) {
    if (self) self->handleMenuChoice(item, record);
  };
  FastcodeTapMenuMgr::showMenus(std::move(options));
}

// Connections and deletions run detached, so analytics record the choice and not its outcome.
void HomeFastcodeHistoryWidget::handleMenuChoice(const FastcodeTapMenuItemModel& item, const HistoryRecordInfo& entry) {
  const QString action = QString::fromUtf16(kMenuAction);
  const QString line = u"[home_fc_control_history] [_handFastcodeTapEvent] click start plugin type: "_s;
  switch (item.type) {
    case FastcodeTapMenuType::remoteDesktop:
      historyPanelServices().info(line + pluginTypeText(PluginType::desktop));
      vn::home::runDetached(onConnectByHistory(entry, PluginType::desktop), line);
      historyPanelServices().track(action, u"远程桌面"_s);
      break;
    case FastcodeTapMenuType::remoteFile:
      historyPanelServices().info(line + pluginTypeText(PluginType::file));
      // Remote file connects only if the plugin check passes, but the choice is tracked either
      // way.
      if (historyPanelServices().checkPlugin(PluginType::file)) vn::home::runDetached(onConnectByHistory(entry, PluginType::file), line);
      historyPanelServices().track(action, u"远程文件"_s);
      break;
    case FastcodeTapMenuType::addFastcodeList:
      addFastCodeList(entry);
      break;
    case FastcodeTapMenuType::addDesktopShortcut:
      historyPanelServices().track(action, u"添加桌面快捷"_s);
      break;
    case FastcodeTapMenuType::deleteRecord:
      // No card is removed here; the deleted entry leaves the panel with the next rebuild().
      if (_vm) vn::home::runDetached(historyPanelServices().removeFastcodeHistroy(*_vm, entry), u"[home_fc_control_history] [deleteRecord] "_s);
      historyPanelServices().track(action, u"删除记录"_s);
      break;
    case FastcodeTapMenuType::removeFastcodeList:
      break;
  }
}

void HomeFastcodeHistoryWidget::startAds() {
  const std::shared_ptr<bool> alive = _alive;
  // A successful login ends the poll and fetches. Otherwise reports with a count of 1 or 2 are
  // ignored, and from 3 on each one fetches unless a login is in progress, so users who are not
  // logged in get ads too.
  _poller->checkAccountStatus([this, alive](LoginState state, int count) {
    if (!*alive) return;
    if (state == LoginState::success) {
      _poller->closeCheckLoginStatus();
      fetchAd();
      return;
    }
    if (count > 2 && state != LoginState::logging) fetchAd();
  });
  _adEvents = AdverListenMgr::getInstance().listen([this, alive](bool) {
    if (!*alive) return;
    _poller->closeCheckLoginStatus();
    fetchAd();
  });
}

void HomeFastcodeHistoryWidget::fetchAd() {
  vn::home::runDetached(
      [](QPointer<HomeFastcodeHistoryWidget> self, std::shared_ptr<bool> alive) -> QCoro::Task<> {
        const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
        std::optional<AdvertisementInfo> ad = co_await tool->getAdInfo(QString::fromUtf16(kAdPosition), false);
        if (!*alive || !self) co_return;
        // Only an ad that was found ends the poll. An empty result clears the current ad and
        // leaves a running poll to try again.
        if (ad) self->_poller->closeCheckLoginStatus();
        self->setAd(std::move(ad));
      }(QPointer<HomeFastcodeHistoryWidget>(this), _alive),
      u"[home_fc_control_history] [fetchAd] "_s);
}

void HomeFastcodeHistoryWidget::setAd(std::optional<AdvertisementInfo> ad) {
  // ad() gives the new value at once, while adCard() remains the old widget until the queued
  // rebuild. The timer is bound to the panel and dies with it.
  _ad = std::move(ad);
  // Rebuilt after the current event: the ad's own view may be the caller.
  QTimer::singleShot(0, this, [this] { rebuild(); });
}
