#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "ad_records.h"
#include "icon/pexa_icon_data.h"

class QWidget;

// What the ad slots use of the advertising engine: its ad record (AdvertisementInfo) and styles,
// its broadcast of sign-in events, its ad data tool and its ad view. The engine installs its data tool and its view
// maker at start-up; until then there are no ads (every request gives none) and no view.

// How an ad is drawn. A page takes one of the presets and changes what it needs.
enum class AdType { picture, text };
// The picture ad's close: a small button, or a bar with "do not remind for 7 days" and a close link.
enum class CloseType { onlyCloseButton, closeAndRemindTime };
// What leads a text ad: the style's icon, or the ad's own picture.
enum class PicType { icon, url };

struct AdTextStyle {
  // None: white on the dark look's chip, the main text colour on the light look's, following a
  // switch of look as the text chip's default box does.
  std::optional<QColor> color;
  double fontSize = 14;

  bool operator==(const AdTextStyle&) const = default;
};

struct AdDecoration {
  QColor color = Qt::transparent;
  double radius = 6;

  bool operator==(const AdDecoration&) const = default;
};

struct AdStyleModel {
  AdType type = AdType::picture;
  double width = 0;
  double height = 0;
  bool showCloseIcon = true;
  // Text ads: the close shows while the pointer is over the ad.
  bool showCloseOnHover = false;
  CloseType closeType = CloseType::onlyCloseButton;
  // Text ads only; none: nothing leads the title.
  std::optional<PicType> picType;
  double picHeight = 0;
  double picWidth = 0;
  QMargins picPadding{0, 0, 16, 0};
  PexaIconData icon{kLeadingGlyph};
  // None: 8 left and right for a text ad, nothing for a picture.
  std::optional<QMargins> padding;
  // None: a transparent box with corners of 6 for a picture, 0xFF2A2A2B with corners of 6 for text.
  std::optional<AdDecoration> decoration;
  AdTextStyle textStyle;
  // None: two lines.
  std::optional<int> maxLines;
  double closeIconSize = 8;
  // None: 8 from the top and 8 from the right.
  std::optional<QMargins> closeMargin;

  static constexpr int kLeadingGlyph = 59221;

  // A picture of the position's slot with the close button (its icon 12 in the middle pop-up, else 8).
  static AdStyleModel picStyleOne(const QString& position);
  // A text line of the position's slot with its close mark.
  static AdStyleModel textStyleOne(const QString& position);
  // The start-up and end-of-session pop-up windows: 440 x 240 with the no-remind bar.
  static AdStyleModel getSubWindowStyle();
  // The home page's right window: 220 x 640, its close 14 from the top and 8 from the right.
  static AdStyleModel getHomePageRightAdStyle();
  // The slot of a position key in whole pixels; 0 x 0 for a key the engine does not know.
  static QSize getSizeByKey(const QString& position);

  QSize size() const { return QSizeF(width, height).toSize(); }
  bool isText() const { return type == AdType::text; }

  bool operator==(const AdStyleModel&) const = default;
};

// The app-wide broadcaster of ad events, named "default": true after a sign-in, false after a
// sign-out or the exit of the account. Earlier events are not replayed to a new subscriber.
class AdverListenMgr final {
 public:
  // Cancelling (or destroying) it ends the subscription.
  class Subscription {
   public:
    virtual ~Subscription() = default;
    virtual void cancel() = 0;
  };

  static AdverListenMgr& getInstance();

  const QString& name() const { return _name; }
  std::unique_ptr<Subscription> listen(std::function<void(bool logined)> callback);
  // The engine tells every subscriber, in the order they subscribed, at once.
  void notify(bool logined);
  // The account code's announcement: delivered after the sender's turn of the event loop, in the
  // order sent, to the subscribers of that moment; one cancelled meanwhile gets nothing.
  void sendNotification(bool logined);
  int subscriberCount() const;

 private:
  struct Listener;
  class Handle;

  AdverListenMgr() = default;

  QString _name = QStringLiteral("default");
  std::vector<std::shared_ptr<Listener>> _listeners;
};

// A running ad poll; stopping (or destroying) it ends the polling, and a fetch still under way
// then reports nothing.
class AdPoller {
 public:
  virtual ~AdPoller() = default;
  virtual void stop() = 0;
};

// The engine's ad data tool: requests, chooses and tracks the ads of a position.
class AdDataTool {
 public:
  virtual ~AdDataTool() = default;

  // The installed tool (shared, so that a request keeps its tool when another is installed).
  static std::shared_ptr<AdDataTool> instance();
  // Installs the engine's tool (none: no ads).
  static void install(std::shared_ptr<AdDataTool> tool);

  // Requests the position's ads from the back end and chooses one that fits; none when none does.
  virtual QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool isTextAd) = 0;
  // The same after waiting `delaySec` seconds on the time seam (none or 0: at once).
  virtual QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, std::optional<int> delaySec,
                                                                  bool isTextAd);
  // The position's next ad from the signed-in user's cached ads, without a request.
  virtual QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString position, bool fromCache,
                                                                       bool isTextAd) = 0;
  // Whether the position may show now: no re-show deadline stored for it, or the deadline passed.
  // Without an engine nothing may show.
  virtual QCoro::Task<bool> couldShow(QString position);
  // Whether a position is one of the pop-ups in the middle of the window.
  virtual bool isMiddlePopupPosition(const QString& position) const = 0;

  // Fetches the search bar's text ad ("VN_MAC_SEARCH") at once and then every advDuration seconds
  // (on the time seam), passing each result to `callback`.
  virtual std::unique_ptr<AdPoller> getAdInfoBySchedule(std::function<void(std::optional<AdvertisementInfo>)> callback);
  // The polling interval, picked once per run from 21600 to 28799 seconds.
  static int advDuration();
};

// Lets the owner of an ad view run the view's click or close handling (Enter in a search field
// opens its inline ad, say). The view attaches its handlers when it starts and detaches them when
// it goes; while none is attached both calls do nothing.
class AdWidgetController final {
 public:
  void attach(std::function<void(QWidget* context)> click, std::function<void()> close) {
    _click = std::move(click);
    _close = std::move(close);
  }
  void detach() {
    _click = {};
    _close = {};
  }
  bool isAttached() const { return bool(_click); }
  void handleClick(QWidget* context) const {
    if (const std::function<void(QWidget*)> click = _click) click(context);
  }
  void handleClose() const {
    if (const std::function<void()> close = _close) close();
  }

 private:
  std::function<void(QWidget* context)> _click;
  std::function<void()> _close;
};

// The engine's view of one ad. A tap on the ad records the click and performs the ad's action
// itself, then calls clickPicCallBack; the close mark calls clickCloseIconCallBack, or hides the
// ad when there is none.
class AdWidget final {
 public:
  struct Options {
    AdvertisementInfo info;
    std::function<void()> clickPicCallBack;
    std::function<void()> clickCloseIconCallBack;
    AdStyleModel styleModel;
    // The view attaches its click and close handling here; none: the view keeps them to itself.
    std::shared_ptr<AdWidgetController> controller;
    // As the whole page of an ad window: the window's start arguments (the ad and the window's
    // kind) and the window's close. The view then builds its ad and style from the arguments.
    std::optional<QCborMap> args;
    std::function<void()> closeWindow;
    // In an ad window: after a click was handed to the main window, in place of
    // clickPicCallBack and the window's close.
    std::function<void()> onSubWindowClickPicCallBack;
    bool showBoxShadow = true;
  };
  using Maker = std::function<QWidget*(Options options, QWidget* parent)>;

  AdWidget() = delete;

  // The engine's view for `options`; none while no engine is installed.
  static QWidget* create(Options options, QWidget* parent);
  static void installMaker(Maker maker);
};
