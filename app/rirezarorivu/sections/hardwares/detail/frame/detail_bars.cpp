/*
 * Draws the bars and notices around a device's detail page and turns taps on them into calls of
 * functions handed in by the owner. The tab bar and the page share one tab controller: a tap sets
 * its index, and its signal makes the bar repaint. Painting, hit testing and the boxes for
 * assistive tools are worked out from the same label and column geometry, so a change there moves
 * them together. The settings button and the sensor banner listen to a view model's change signal
 * and work out their state afresh each time, touching the widgets when the result differs.
 */
#include "detail_bars.h"

#include <QtCore/QUrl>
#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "hardware_detail_view_model.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_runtime_cache.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "install_settings.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "app_localizations.h"
#include "notice/notice_widget_style.h"
#include "notice/pexa_notice.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "plug_records.h"
#include "provider_scope.h"
#include "safe_shared_preferences_utils.h"
#include "wakeup_device_item.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLedWarningGlyph = 59172;
// Fixed in every language, as the device's makers word it.
const QString kLedOffText = u"指示灯已关闭"_s;
const QString kLedGoSeeText = u"去查看"_s;

// Used for measuring as well as painting; a different font in either place would make the boxes
// miss the labels.
QFont tabLabelFont() {
  QFont font;
  font.setPixelSize(12);
  return font;
}

// Runs its action on a release anywhere inside, empty parts included.
class LedTapBox : public QWidget {
 public:
  LedTapBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // The release decides, so a press that is dragged out of the box before letting go does nothing.
  // Other buttons and an empty function are ignored.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

// The corner badge: rounded on the left, square on the right where it meets the page's edge.
class LedFloatBadge final : public LedTapBox {
 public:
  LedFloatBadge(std::function<void()> onTap, QWidget* parent) : LedTapBox(std::move(onTap), parent) {
    setObjectName(u"ledFloatBadge"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(2);
    GlyphIcon::Options glyph;
    glyph.icon = PexaIconData(kLedWarningGlyph);
    glyph.size = 14;
    glyph.color = QColor(LedSwitchCloseNotcieWidget::kWarningOrange);
    row->addWidget(new GlyphIcon(glyph, this), 0, Qt::AlignVCenter);
    vn::kit::KitText::Options text;
    text.text = kLedOffText;
    text.style = vn::kit::KitTextLook{.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = 1.6667};
    auto* label = new vn::kit::KitText(text, this);
    label->setObjectName(u"ledFloatBadgeText"_s);
    setAccessibleName(kLedOffText);
    row->addWidget(label, 0, Qt::AlignVCenter);
    // Keeps the badge at the size its glyph and text need instead of letting a layout stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // At most half the height, so the two left corners cannot overlap: a box 20 high gets a radius
    // of 10, one 30 high gets 12.
    const double r = std::min(12.0, box.height() / 2);
    QPainterPath path;
    // Runs from the top right down the right edge, left along the bottom, and then through two
    // quarter arcs. Qt counts angles counter-clockwise from three o'clock, so 270 with -90 goes
    // from the bottom to the left side, and 180 with -90 from there to the top.
    path.moveTo(box.right(), box.top());
    path.lineTo(box.right(), box.bottom());
    path.lineTo(box.left() + r, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.lineTo(box.left(), box.top() + r);
    path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    path.closeSubpath();
    painter.fillPath(path, PexaThemeFunction::theme(this).bg4);
    QPen edge(PexaThemeFunction::theme(this).border2, 1);
    painter.strokePath(path, edge);
  }
};

}  // namespace

// ---- DetailTabController ----

DetailTabController::DetailTabController(int length, QObject* parent) : QObject(parent), _length(std::max(length, 0)) {}

// With 3 tabs, 7 becomes 2 and -1 becomes 0. The inner maximum keeps the upper bound from dropping
// below the lower one, which std::clamp requires; without tabs the index stays 0.
void DetailTabController::setIndex(int index) {
  const int clamped = std::clamp(index, 0, std::max(_length - 1, 0));
  // Choosing the shown tab again sends no signal, so a listener that sets the index back to the
  // same value does not loop.
  if (clamped == _index) return;
  // Stored before the signal, so a slot that asks for the index gets the new one.
  _index = clamped;
  Q_EMIT indexChanged(_index);
}

// ---- FixedWidthUnderlinePainter ----

QRectF FixedWidthUnderlinePainter::underlineRect(const QRectF& tabBox) const {
  const double boxWidth = std::max(tabBox.width(), 0.0);
  const double boxHeight = std::max(tabBox.height(), 0.0);
  const double w = std::clamp(_width, 0.0, boxWidth);
  const double left = tabBox.left() + (boxWidth - w) / 2;
  const double top = tabBox.top() + boxHeight - _thickness - _lift;
  return QRectF(left, top, w, _thickness);
}

void FixedWidthUnderlinePainter::paint(QPainter& painter, const QRectF& tabBox) const {
  const QRectF line = underlineRect(tabBox);
  // An empty box, as labelBox returns for an index outside the tabs, ends here and draws nothing.
  if (line.width() <= 0 || line.height() <= 0) return;
  // The caller goes on painting with the same painter, so its pen, brush and hints are put back
  // afterwards.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(_color);
  // The lift serves as the corner radius too, so changing it also changes how round the ends are.
  painter.drawRoundedRect(line, _lift, _lift);
  painter.restore();
}

// ---- DetailUnderlineTabBar ----

DetailUnderlineTabBar::DetailUnderlineTabBar(DetailUnderlineTabBarLayout layout, DetailTabController* controller,
                                             QStringList tabs, QWidget* parent)
    : QWidget(parent), _layout(layout), _controller(controller), _tabs(std::move(tabs)) {
  setObjectName(u"detailUnderlineTabBar"_s);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The extra 1 is the row of the divider below the tabs; paintEvent fills it at y = kBarHeight.
  setFixedHeight(kBarHeight + 1);
  setCursor(Qt::PointingHandCursor);
  // Label colours and the underline are read from the controller while painting, so a repaint is
  // enough to show a new index.
  if (_controller) connect(_controller, &DetailTabController::indexChanged, this, [this] { update(); });
  for (const QString& tab : std::as_const(_tabs)) {
    auto* name = new QWidget(this);
    name->setObjectName(u"detailTabName"_s);
    // These boxes lie over the labels; without this they would take the release that
    // mouseReleaseEvent waits for.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    name->setAccessibleName(tab);
    _tabNames.append(name);
  }
  placeTabNames();
}

void DetailUnderlineTabBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // In the full-width form the boxes depend on the bar's width, so the named boxes have to move
  // with each resize.
  placeTabNames();
}

void DetailUnderlineTabBar::placeTabNames() {
  const QList<QRectF> boxes = labelBoxes();
  for (qsizetype i = 0; i < _tabNames.size() && i < boxes.size(); ++i) {
    // Rounds outwards to whole pixels, so the named box covers the whole painted label.
    _tabNames[i]->setGeometry(boxes[i].toAlignedRect());
  }
}

QSize DetailUnderlineTabBar::sizeHint() const { return {QWIDGETSIZE_MAX, kBarHeight + 1}; }
QSize DetailUnderlineTabBar::minimumSizeHint() const { return {0, kBarHeight + 1}; }

// The boxes are in the order of the tabs, so an index means the same in both lists. The full-width
// form centres each label in its column and limits it to the column's width. The inset form starts
// at 16 and leaves a gap of 24: labels 30 and 50 wide start at 16 and 70.
QList<QRectF> DetailUnderlineTabBar::labelBoxes() const {
  QList<QRectF> boxes;
  const QFontMetricsF metrics(tabLabelFont());
  if (_layout == DetailUnderlineTabBarLayout::fullWidth) {
    const QList<QRectF> shares = fullWidthColumns();
    for (int i = 0; i < shares.size(); ++i) {
      const double w = std::min(metrics.horizontalAdvance(_tabs[i]), shares[i].width());
      boxes.append(QRectF(shares[i].left() + (shares[i].width() - w) / 2, 0, w, kBarHeight));
    }
    return boxes;
  }
  double x = 16;
  for (const QString& tab : _tabs) {
    const double w = metrics.horizontalAdvance(tab);
    boxes.append(QRectF(x, 0, w, kBarHeight));
    x += w + kInsetTabGap;
  }
  return boxes;
}

QList<QRectF> DetailUnderlineTabBar::fullWidthColumns() const {
  QList<QRectF> columns;
  // Leaves before the width is divided by the number of tabs.
  if (_tabs.isEmpty()) return columns;
  const QFontMetricsF metrics(tabLabelFont());
  const double total = width();
  const double share = total / double(_tabs.size());
  QList<double> labels;
  double widest = 0;
  double sum = 0;
  for (const QString& tab : _tabs) {
    // Rounded up, so the exact width measured in labelBoxes still fits into a column made from
    // this value.
    labels.append(std::ceil(metrics.horizontalAdvance(tab)));
    widest = std::max(widest, labels.last());
    sum += labels.last();
  }
  // Equal shares while every label fits its share; otherwise each column gets its label and an
  // equal part of the room left, so a long label ("Temp/Humidity" beside three short ones in the
  // side panel) is not cut while the others could give up space. Only labels wider than the whole
  // bar together share it by their widths and are cut.
  QList<double> widths;
  // In a bar 300 wide, labels of 90, 40, 40 and 30 do not fit equal shares of 75. Their sum is
  // 200, so each gets 25 more: 115, 65, 65 and 55, which is 300 again. In a bar 100 wide, labels
  // of 120 and 80 get 60 and 40.
  if (widest <= share) {
    widths = QList<double>(_tabs.size(), share);
  } else if (sum <= total) {
    const double spare = (total - sum) / double(_tabs.size());
    for (double label : labels) widths.append(label + spare);
  } else {
    for (double label : labels) widths.append(sum > 0 ? total * label / sum : share);
  }
  // Each column starts where the one before it ends, so a tap between two labels always falls into
  // one of their columns.
  double x = 0;
  for (double w : widths) {
    columns.append(QRectF(x, 0, w, kBarHeight));
    x += w;
  }
  return columns;
}

QRectF DetailUnderlineTabBar::labelBox(int index) const {
  const QList<QRectF> boxes = labelBoxes();
  return index >= 0 && index < boxes.size() ? boxes[index] : QRectF();
}

QRectF DetailUnderlineTabBar::underlineRect() const {
  const int index = _controller ? _controller->index() : 0;
  // Uses the same colour and thickness as paintEvent; keep the two alike, or the reported
  // rectangle no longer matches the painted line.
  return FixedWidthUnderlinePainter(PexaThemeFunction::theme(this).text1, 2).underlineRect(labelBox(index));
}

QColor DetailUnderlineTabBar::labelColor(int index) const {
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  // Without a controller the first tab counts as selected, here as well as for the underline.
  const int selected = _controller ? _controller->index() : 0;
  return index == selected ? colors.text1 : colors.text2;
}

void DetailUnderlineTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(tabLabelFont());
  const QList<QRectF> boxes = labelBoxes();
  for (int i = 0; i < boxes.size(); ++i) {
    painter.setPen(labelColor(i));
    // Only labels wider than the whole bar together are cut (see fullWidthColumns).
    painter.drawText(boxes[i], Qt::AlignCenter | Qt::TextSingleLine, _tabs[i]);
  }
  const int selected = _controller ? _controller->index() : 0;
  // The controller's length is set apart from the list of labels, so its index may lie beyond the
  // last label; then no underline is drawn.
  if (selected < boxes.size()) {
    FixedWidthUnderlinePainter(PexaThemeFunction::theme(this).text1, 2).paint(painter, boxes[selected]);
  }
  // The divider: padded by 16 in both forms (the inset form pads the bar as well).
  painter.fillRect(QRectF(16, kBarHeight, std::max(width() - 32, 0), 1), PexaThemeFunction::theme(this).border1);
}

void DetailUnderlineTabBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !_controller) return;
  const QList<QRectF> boxes = labelBoxes();
  const double x = event->position().x();
  // Left empty for the inset form, which makes each tab below fall back to its label box.
  const QList<QRectF> columns =
      _layout == DetailUnderlineTabBarLayout::fullWidth ? fullWidthColumns() : QList<QRectF>();
  for (int i = 0; i < boxes.size(); ++i) {
    // The whole column of the tab takes the tap, not only its label.
    const bool full = i < columns.size();
    // An inset tab also takes half the gap on either side. Labels at 16 to 46 and 70 to 120 take
    // taps from 4 to 58 and from 58 to 132.
    const double left = full ? columns[i].left() : boxes[i].left() - kInsetTabGap / 2.0;
    const double right = full ? columns[i].right() : boxes[i].right() + kInsetTabGap / 2.0;
    // The left end belongs to the tab and the right end does not, so a tap at 58 in that example
    // goes to the second tab alone.
    if (x >= left && x < right) {
      _controller->setIndex(i);
      return;
    }
  }
}

// ---- LedSwitchCloseNotcieWidget ----

LedSwitchCloseNotcieWidget::LedSwitchCloseNotcieWidget(std::function<void()> onTap, bool floating, QWidget* parent)
    : QWidget(parent), _floating(floating) {
  setObjectName(u"ledSwitchCloseNotice"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (floating) {
    // The whole badge takes the tap here, while in the bar form the action box alone does.
    _body = new LedFloatBadge(std::move(onTap), this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  } else {
    // Built before the notice because it is passed in with the notice's options, hence without a
    // parent at first.
    auto* action = new LedTapBox(std::move(onTap), nullptr);
    action->setObjectName(u"ledGoSee"_s);
    auto* row = new QHBoxLayout(action);
    row->setContentsMargins(0, 0, 0, 0);
    vn::kit::KitText::Options text;
    text.text = kLedGoSeeText;
    text.style = vn::kit::KitTextLook{.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = std::nullopt};
    // Points to a field of the theme instead of giving a fixed colour.
    text.colorRole = &PexaThemeExtension::warning;
    row->addWidget(new vn::kit::KitText(text, action));
    action->setAccessibleName(kLedGoSeeText);
    _body = new PexaNotice(
        {.title = kLedOffText, .content = std::nullopt, .type = NoticeType::warning, .showClose = false, .onClose = {},
         .action = action},
        this);
    _body->setAccessibleName(kLedOffText);
  }
  layout->addWidget(_body);
}

// ---- HardwareDetailNavSettingBtn ----

HardwareDetailNavSettingBtn::HardwareDetailNavSettingBtn(std::shared_ptr<WakeupDeviceItem> device,
                                                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _device(std::move(device)) {
  setObjectName(u"hardwareDetailNavSettingBtn"_s);
  // The button and its dot sit 9 to the right of where the bar places them.
  setFixedSize(32, 32);
  setContentsMargins(0, 0, 0, 0);
  PexaIconButton::Options options;
  GlyphIcon::Options glyph;
  glyph.icon = PexaIconData(kSettingGlyph);
  glyph.size = 16;
  glyph.themeColor = [](const PexaThemeExtension& colors) { return colors.text1; };
  options.icon = new GlyphIcon(glyph);
  options.size = 32;
  // Moved out of the parameter, so onTap must not be used after this line.
  options.onTap = std::move(onTap);
  _button = new PexaIconButton(options, this);
  _button->setObjectName(u"hardwareDetailSettingButton"_s);
  // A painted glyph: the name is what finds it.
  _button->setAccessibleName(getLocalizations(this).setting());
  _button->setGeometry(0, 0, 32, 32);
  // The model has to be looked up first; attach itself does not work out the dot, so each caller
  // follows it with reevaluate.
  attach();
  reevaluate();
}

// No device, an empty serial number or a device without a runtime cache all mean no dot.
bool HardwareDetailNavSettingBtn::dotFor(const std::shared_ptr<WakeupDeviceItem>& device) {
  if (!device || device->sn.isEmpty()) return false;
  const std::shared_ptr<HardwareRuntimeCache> cache = HardwareRuntimeCache::of(device);
  return cache && cache->hasActionableUpgrade;
}

// Climbs from the parent upwards and looks at the direct children of each ancestor, so the nearest
// model wins and one deeper inside a neighbouring branch is not picked up. Finding none drops the
// link to the former model.
void HardwareDetailNavSettingBtn::attach() {
  HardwareFirmwareUpgradeViewModel* found = nullptr;
  for (QObject* above = parent(); above && !found; above = above->parent()) {
    found = above->findChild<HardwareFirmwareUpgradeViewModel*>(QString(), Qt::FindDirectChildrenOnly);
  }
  // Keeps the existing connection when the model is the same; connecting again would run
  // reevaluate twice for each change.
  if (found == _model) return;
  // The pointer clears itself when the model is destroyed, so a model that is already gone is not
  // touched here.
  if (_model) disconnect(_model, nullptr, this, nullptr);
  _model = found;
  if (_model) connect(_model, &HardwareFirmwareUpgradeViewModel::changed, this, [this] { reevaluate(); });
}

bool HardwareDetailNavSettingBtn::event(QEvent* event) {
  // The button may be built before it is put into its page. The constructor then finds no model,
  // and the search is repeated once there is a parent to climb from.
  if (event->type() == QEvent::ParentChange) {
    attach();
    reevaluate();
  }
  return QWidget::event(event);
}

void HardwareDetailNavSettingBtn::reevaluate() {
  const bool dot = dotFor(_device);
  // The model may report changes that do not affect the dot; those cause no repaint.
  if (dot == _dot) return;
  _dot = dot;
  update();
}

void HardwareDetailNavSettingBtn::paintEvent(QPaintEvent*) {
  if (!_dot) return;
  // Painted by the holder over the button: 4 wide, 5 from the button's top and right edges.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(kDotColor));
  painter.drawEllipse(QRectF(width() - 5 - 4, 5, 4, 4));
}

// ---- PowerboardTempHumWarningBanner ----

QUrl PowerboardTempHumWarningBanner::helpUrl() {
  return QUrl(vn::platform::installSetting(u"hardware"_s, u"temp_hum_help_url"_s));
}

PowerboardTempHumWarningBanner::PowerboardTempHumWarningBanner(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"powerboardTempHumWarningBanner"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // A view model given in the options wins over the one from the provider scope. There may be
  // neither, and the readings are then empty.
  _detail = _options.detail ? _options.detail : ProviderScope::maybeRead<HardwareDetailViewModel>();
  // With visible off no reading could bring up the warning, so there is nothing to listen to.
  if (_options.visible && _detail) {
    connect(_detail, &HardwareDetailViewModel::changed, this, [this] { rebuild(); });
  }
  // Needed in each case, as it also collapses a banner that has nothing to show.
  rebuild();
}

// Brings the widget in line with the latest readings and may run any number of times. Without an
// isConnected function the sensor counts as connected; with one, the function is also asked when
// there are no readings and has to decide on an empty optional.
void PowerboardTempHumWarningBanner::rebuild() {
  std::optional<PlugElectricInfo> readings;
  if (_detail) readings = _detail->selectedHardwareElectricInfo();
  const bool connected = _options.isConnected ? _options.isConnected(readings) : true;
  const bool warn = _options.visible && !connected;
  if (!warn) {
    if (_notice) {
      // Deleted later, so a notice that is still handling an event can finish. The pointer is
      // cleared at once, so showsWarning and the next run already see no notice.
      _notice->deleteLater();
      _notice = nullptr;
    }
    // Sets the minimum and the maximum height to 0, which is why both are lifted again before a
    // notice is shown.
    setFixedHeight(0);
    hide();
    return;
  }
  // A notice already on screen stays; building another for each new reading would stack them up.
  if (_notice) return;
  setMinimumHeight(0);
  setMaximumHeight(QWIDGETSIZE_MAX);
  // The close function is kept inside the notice, so it checks that the banner still exists before
  // calling it.
  const QPointer<PowerboardTempHumWarningBanner> self(this);
  _notice = new PexaNotice({.title = getLocalizations(this).hwTempHumiditySensorNotConnectedTitle(),
                            .content = std::nullopt,
                            .type = NoticeType::warning,
                            .showClose = true,
                            .onClose = [self] {
                              if (self) self->closeTapped();
                            },
                            .action = nullptr},
                           this);
  // Taps on the notice go to the notice first, and eventFilter sees them from here.
  _notice->installEventFilter(this);
  _notice->setCursor(Qt::PointingHandCursor);
  layout()->addWidget(_notice);
  show();
}

bool PowerboardTempHumWarningBanner::eventFilter(QObject* watched, QEvent* event) {
  // A tap anywhere on the notice but its close glyph opens the help article; the tap still
  // reaches the views under it.
  if (watched == _notice && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The close button's geometry is in its own parent's coordinates, so the tap is converted from
    // the notice to that parent before the two are compared. A hidden close button excludes no
    // area.
    QWidget* close = _notice->closeButton();
    const bool onClose = close && close->isVisible() &&
                         close->geometry().contains(close->parentWidget()->mapFrom(_notice, mouse->position().toPoint()));
    if (mouse->button() == Qt::LeftButton && !onClose) {
      // Looked up at the tap and not kept from the construction.
      const QUrl address = helpUrl();
      if (_options.openHelp) {
        _options.openHelp(address);
      } else {
        // The coroutine goes on after this task object is dropped, so nothing waits for the
        // browser here.
        QCoro::Task<> opening = PexaUrlLauncher::openBrowser(address);
        Q_UNUSED(opening);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Stores the close and then tells the owner; the banner does not hide itself here. The values are
// copied and passed as parameters, so they live in the coroutine's own frame and remain valid if
// the banner is destroyed while the preference is being written.
void PowerboardTempHumWarningBanner::closeTapped() {
  const QString sn = _options.sn;
  const QString key = _options.prefKey;
  const std::function<void()> onClosed = _options.onClosed;
  auto run = [](QString sn, QString key, std::function<void()> onClosed) -> QCoro::Task<> {
    // Without a serial number nothing is stored, but onClosed below still runs. Otherwise the
    // write is awaited first, so an owner that reads the preference in onClosed finds it set.
    if (!sn.isEmpty()) co_await SafeSharedPreferencesUtils::setData(key, QVariant(true));
    if (onClosed) onClosed();
  };
  QCoro::Task<> closing = run(sn, key, onClosed);
  Q_UNUSED(closing);
}
