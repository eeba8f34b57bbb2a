/*
 * Turns two pieces of state, the current ad and the cached switch, into at most one child part.
 * Sign events and clicks load an ad through a coroutine and end in updateAdData, while settings
 * changes end in onConfigChanged; both then rebuild the part from scratch. Sizing and layout go by
 * whether a part exists, so an empty slot takes no room. Code that resumes or is called back later
 * holds a QPointer to the slot, because the slot may be gone by then.
 */
#include "ad/general_ad_widget.h"

#include <QtCore/QPointer>

#include "layout/aspect_ratio_max_width.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

// Hears the settings model; held by the slot, registered weakly.
class GeneralAdWidget::ConfigListener final : public IVNRcConfigListener {
 public:
  explicit ConfigListener(GeneralAdWidget* slot) : _slot(slot) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys) override {
    if (_slot) _slot->onConfigChanged();
  }

 private:
  // Goes null when the slot is destroyed, so a late settings callback does nothing.
  QPointer<GeneralAdWidget> _slot;
};

// _ad is read from _options, not from the moved-from parameter; this relies on _options being
// declared before _ad.
GeneralAdWidget::GeneralAdWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _ad(_options.adInfo) {
  if (!_options.config) _options.config = VNRcConfig::share();
  _listener = std::make_shared<ConfigListener>(this);
  _options.config->addListener(_listener);
  // Must be read before the first build, which shows nothing while the flag is false.
  _switchOn = advertSwitchOn();
  buildDeviceListBottomAdWidget();
  // Subscribed once the first frame is out, from the event loop.
  QPointer<GeneralAdWidget> self(this);
  QMetaObject::invokeMethod(
      this, [self] { if (self) self->initAdData(); }, Qt::QueuedConnection);
}

GeneralAdWidget::~GeneralAdWidget() {
  // The subscription's callback captures a bare this, so it has to be cancelled before the slot
  // goes away.
  if (_subscription) _subscription->cancel();
  if (_options.config) _options.config->removeListener(_listener.get());
}

bool GeneralAdWidget::advertSwitchOn() const {
  // Unset (the settings not loaded yet) counts as off.
  return _options.config->boolField(VNRcConfigKeys::advertMessage).value_or(false);
}

void GeneralAdWidget::initAdData() {
  _subscription = AdverListenMgr::getInstance().listen([this](bool logined) {
    VnLogger::debug(u"[general_ad_widget] [_initAdData] logined: "_s + (logined ? u"true"_s : u"false"_s));
    // Signing in and signing out both reload; the flag is only logged. The returned task is
    // dropped, as a QCoro task starts at once and runs on without its handle.
    getAdData();
  });
}

QCoro::Task<> GeneralAdWidget::getAdData() {
  // The slot can be destroyed while the coroutine is suspended. The tool and the position are
  // therefore held as locals, and members are touched again only after the check on self.
  QPointer<GeneralAdWidget> self(this);
  const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
  const QString position = _options.position;
  std::optional<AdvertisementInfo> ad = co_await tool->getAdInfo(position, _options.isTextAd);
  if (self) self->updateAdData(std::move(ad));
}

QCoro::Task<> GeneralAdWidget::takeNextCachedAd() {
  QPointer<GeneralAdWidget> self(this);
  const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
  const QString position = _options.position;
  std::optional<AdvertisementInfo> ad = co_await tool->getTransAdInfo(position, true, _options.isTextAd);
  // The same guard as in getAdData: the click may be the last thing the slot lives to see.
  if (self) self->updateAdData(std::move(ad));
}

void GeneralAdWidget::updateAdData(std::optional<AdvertisementInfo> ad) {
  QPointer<GeneralAdWidget> self(this);
  // The page's callback runs first, so currentAd() still gives the previous ad during it. The
  // callback may also delete the slot, hence the check before any member is written.
  if (_options.onAdChanged) _options.onAdChanged(ad);
  if (!self) return;
  _ad = std::move(ad);
  buildDeviceListBottomAdWidget();
}

void GeneralAdWidget::onConfigChanged() {
  const bool on = advertSwitchOn();
  // Changes to other settings arrive here too; without this test each would rebuild the view.
  if (on == _switchOn) return;
  _switchOn = on;
  buildDeviceListBottomAdWidget();
}

void GeneralAdWidget::buildDeviceListBottomAdWidget() {
  if (_part != nullptr) {
    _part->hide();
    // A rebuild can be reached from the old view's own click callback, so the view is hidden now
    // but deleted only from the event loop.
    _part->deleteLater();
  }
  _part = nullptr;
  _view = nullptr;
  if (_ad && _switchOn) {
    const AdStyleModel style = _options.styleModel.value_or(
        _options.isTextAd ? AdStyleModel::textStyleOne(_options.position) : AdStyleModel::picStyleOne(_options.position));
    QPointer<GeneralAdWidget> self(this);
    _view = AdWidget::create({.info = *_ad,
                              .clickPicCallBack =
                                  [self] {
                                    if (self) self->takeNextCachedAd();
                                  },
                              .clickCloseIconCallBack = _options.onClose,
                              .styleModel = style},
                             this);
    // Without a view from the engine the slot stays empty, as it does with no ad.
    if (_view != nullptr) {
      _part = _options.aspectRatio
                  ? new AspectRatioMaxWidth(
                        {.aspectRatio = *_options.aspectRatio, .maxWidth = _options.maxWidth, .child = _view}, this)
                  : _view;
      _part->show();
    }
  }
  // The slot's own size may not change, in which case Qt sends no resize event, so the new part is
  // placed by hand. The handler ignores its argument, which makes null acceptable.
  resizeEvent(nullptr);
  updateGeometry();
}

QSize GeneralAdWidget::sizeHint() const {
  // The padding is dropped as well, so an empty slot leaves no gap in the page.
  if (_part == nullptr) return {0, 0};
  const QMargins m = padding();
  return _part->sizeHint() + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize GeneralAdWidget::minimumSizeHint() const { return _part == nullptr ? QSize(0, 0) : QWidget::minimumSizeHint(); }

bool GeneralAdWidget::hasHeightForWidth() const { return _part != nullptr && _part->hasHeightForWidth(); }

int GeneralAdWidget::heightForWidth(int width) const {
  if (_part == nullptr) return 0;
  const QMargins m = padding();
  // With 10 of padding on each side, a width of 320 asks the part for its height at 300, then adds
  // the top and bottom padding.
  return _part->heightForWidth(width - m.left() - m.right()) + m.top() + m.bottom();
}

void GeneralAdWidget::resizeEvent(QResizeEvent*) {
  if (_part == nullptr) return;
  const QRect inner = rect().marginsRemoved(padding());
  if (_options.aspectRatio) {
    // With a ratio the part keeps its own height at the top of the slot; otherwise it fills the
    // padded area.
    _part->setGeometry(inner.x(), inner.y(), inner.width(), _part->heightForWidth(inner.width()));
  } else {
    _part->setGeometry(inner);
  }
}
