#include "ubw_connect_group_views.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>
#include <memory>

#include "app_localizations.h"
#include "asset_paths.h"
#include "ctrl_status_header_widget.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "time_source.h"
#include "ubw_badge_connect_group_vm.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kArrowOpenGlyph = 58949;
constexpr int kArrowClosedGlyph = 58969;
constexpr int kHandOverGlyph = 59119;
constexpr int kVoiceGlyph = 59239;
constexpr int kVoiceOtherGlyph = 60498;
constexpr int kChatGlyph = 60496;
constexpr int kChatOtherGlyph = 60497;
constexpr int kCloseGlyph = 59361;
constexpr QRgb kGreen = 0xFF00B42A;
constexpr QRgb kRed = 0xFFDD3A5F;

// The 4 × 4 green dot at the top right of a voice icon while a call runs.
class VoiceDot final : public QWidget {
 public:
  explicit VoiceDot(QWidget* parent) : QWidget(parent) {
    setObjectName(u"voiceDot"_s);
    setFixedSize(4, 4);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kGreen));
    painter.drawRoundedRect(QRectF(rect()), 2, 2);
  }
};

// A 16 × 16 glyph button of the header; the owner decides what a tap does.
class HeaderIconButton final : public QWidget {
 public:
  HeaderIconButton(const QString& name, int glyph, std::optional<QColor> color, std::function<void()> onTap,
                   QWidget* parent)
      : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(name);
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
    _icon = new GlyphIcon({.icon = PexaIconData(glyph), .size = 16, .color = color,
                           .themeColor = [](const PexaThemeExtension& theme) { return theme.text1; }},
                          this);
    _icon->setGeometry(0, 0, 16, 16);
    _icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    _dot = new VoiceDot(this);
    _dot->move(12, 0);
    _dot->hide();
  }
  void setDot(bool dot) { _dot->setVisible(dot); }
  bool hasDot() const { return !_dot->isHidden(); }

  // The header's tips come half a second after the pointer, not after the platform's longer wait.
  static constexpr qint64 kTooltipDelayMs = 500;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      event->accept();
      return true;
    }
    return QWidget::event(event);
  }
  void enterEvent(QEnterEvent* event) override {
    _tooltipTimer = vn::toolkit::singleShot(kTooltipDelayMs, [this] {
      if (!toolTip().isEmpty()) QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
    });
    QWidget::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    _tooltipTimer.reset();
    QToolTip::hideText();
    QWidget::leaveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
    event->accept();
  }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }

 private:
  std::function<void()> _onTap;
  GlyphIcon* _icon = nullptr;
  VoiceDot* _dot = nullptr;
  std::unique_ptr<vn::toolkit::Timer> _tooltipTimer;
};

double sizeOf(const std::optional<QString>& text) {
  if (!text) return 0;
  bool ok = false;
  const double value = text->trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0;
}

}  // namespace

void ubwConnectGroupIfLocalMouse(QObject* guard, std::function<void()> action) {
  [](QPointer<QObject> alive, std::function<void()> run) -> QCoro::Task<> {
    std::optional<bool> local = true;
    try {
      local = co_await UbwBadgeConnectGroupServices::instance().isLocalMouse();
    } catch (const std::exception& error) {
      // A broken mouse helper must never lock the local user out.
      VnLogger::warning(u"[ubw_connect_group_views] [isLocalMouse] "_s + QString::fromUtf8(error.what()));
      local = true;
    }
    if (!alive || !local.value_or(false) || !run) co_return;
    run();
  }(QPointer<QObject>(guard), std::move(action));
}

// ---- folded view

UbwConnectGroupFoldWidget::UbwConnectGroupFoldWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"connectGroupFold"_s);
  setFixedHeight(40);
  setCursor(Qt::PointingHandCursor);
  auto* voice = new HeaderIconButton(u"connectGroupFoldVoice"_s, kVoiceGlyph, std::nullopt, {}, this);
  voice->setAttribute(Qt::WA_TransparentForMouseEvents);
  voice->setDot(true);
  voice->move(voiceRect().topLeft());
  _voice = voice;
  _voice->setVisible(_options.hasVoicing);
}

void UbwConnectGroupFoldWidget::setHasVoicing(bool hasVoicing) {
  _options.hasVoicing = hasVoicing;
  _voice->setVisible(hasVoicing);
}

void UbwConnectGroupFoldWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
  static const QPixmap logo(vn::platform::assetPath(u"assets/images/logo.png"_s));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(logoRect(), logo);
}

void UbwConnectGroupFoldWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) _pressAt = event->position().toPoint();
  _dragging = false;
  event->accept();
}

void UbwConnectGroupFoldWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!_pressAt || _dragging) return;
  if ((event->position().toPoint() - *_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
  _dragging = true;
  if (_options.onDragStart) _options.onDragStart();
}

void UbwConnectGroupFoldWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = _pressAt && !_dragging && event->button() == Qt::LeftButton;
  _pressAt.reset();
  _dragging = false;
  if (!tap) return;
  const QPoint at = event->position().toPoint();
  if (logoRect().contains(at)) {
    if (_options.onExpand) _options.onExpand();
  } else if (_options.hasVoicing && voiceRect().adjusted(-4, -4, 4, 4).contains(at)) {
    if (_options.onHangUpVoice) _options.onHangUpVoice();
  }
}

// ---- one line of text

UbwTextBadgeWidget::UbwTextBadgeWidget(const QString& text, double fontSize, std::optional<QColor> color,
                                       int minHeight, QWidget* parent)
    : QLabel(text, parent), _color(std::move(color)) {
  QFont font = this->font();
  font.setPointSizeF(fontSize);
  setFont(font);
  setMinimumHeight(minHeight);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setTextFormat(Qt::PlainText);
  applyColor();
}

void UbwTextBadgeWidget::applyColor() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, _color.value_or(vn::kit::theme(this).text2));
  setPalette(palette);
}

void UbwTextBadgeWidget::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::ParentChange && !_color) applyColor();
}

// ---- header

UbwConnectGroupBadgeGroupHeaderWidget::UbwConnectGroupBadgeGroupHeaderWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"connectGroupHeader"_s);
  setMinimumHeight(36);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  _arrow = new GlyphIcon({.icon = PexaIconData(kArrowClosedGlyph), .size = 16,
                          .themeColor = [](const PexaThemeExtension& theme) { return theme.text2; }},
                         this);
  _platform = new GlyphIcon({.icon = PexaIconData(ctrlPlatformGlyph(_options.masterOsType)), .size = 16,
                             .color = QColor::fromRgba(kGreen)},
                            this);
  _platform->setAttribute(Qt::WA_TransparentForMouseEvents);
  _title = new QLabel(this);
  _title->setObjectName(u"connectGroupHeaderTitle"_s);
  QFont font = _title->font();
  font.setPointSizeF(14);
  _title->setFont(font);
  _title->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto choose = [this](UbwConnectGroupHeaderOption option) {
    return [this, option] {
      ubwConnectGroupIfLocalMouse(this, [this, option] {
        if (_options.onOption) _options.onOption(option);
      });
    };
  };
  _handOver = new HeaderIconButton(u"connectGroupHandOver"_s, kHandOverGlyph, std::nullopt,
                                   choose(UbwConnectGroupHeaderOption::requestRemotePeer), this);
  _voice = new HeaderIconButton(u"connectGroupVoice"_s, isDesktopPlatform() ? kVoiceGlyph : kVoiceOtherGlyph,
                                std::nullopt, choose(UbwConnectGroupHeaderOption::voice), this);
  _chat = new HeaderIconButton(u"connectGroupChat"_s, isDesktopPlatform() ? kChatGlyph : kChatOtherGlyph, std::nullopt,
                               choose(UbwConnectGroupHeaderOption::chat), this);
  _close = new HeaderIconButton(u"connectGroupClose"_s, kCloseGlyph, QColor::fromRgba(kRed),
                                choose(UbwConnectGroupHeaderOption::close), this);
  apply();
}

bool UbwConnectGroupBadgeGroupHeaderWidget::isDesktopPlatform() const {
  const SubMasterOsType os = _options.masterOsType;
  return os == SubMasterOsType::windows || os == SubMasterOsType::linux || os == SubMasterOsType::macOS;
}

bool UbwConnectGroupBadgeGroupHeaderWidget::hasFoldArrow() const {
  return isDesktopPlatform() && (_options.plugin == u"desktop"_s || _options.plugin == u"file"_s);
}

bool UbwConnectGroupBadgeGroupHeaderWidget::voiceDotShown() const {
  return static_cast<HeaderIconButton*>(_voice)->hasDot();
}

QWidget* UbwConnectGroupBadgeGroupHeaderWidget::button(UbwConnectGroupHeaderOption option) const {
  switch (option) {
    case UbwConnectGroupHeaderOption::requestRemotePeer: return _handOver;
    case UbwConnectGroupHeaderOption::voice: return _voice;
    case UbwConnectGroupHeaderOption::chat: return _chat;
    case UbwConnectGroupHeaderOption::close: return _close;
    case UbwConnectGroupHeaderOption::fold: break;
  }
  return nullptr;
}

void UbwConnectGroupBadgeGroupHeaderWidget::setOptions(Options options) {
  const bool wasOpen = _options.isExpanded;
  _options = std::move(options);
  // A row that was open and is now built closed drops its tooltips after the next frame.
  if (wasOpen && !_options.isExpanded) QMetaObject::invokeMethod(this, [] { QToolTip::hideText(); }, Qt::QueuedConnection);
  apply();
}

void UbwConnectGroupBadgeGroupHeaderWidget::apply() {
  const AppLocalizations& texts = getLocalizations(this);
  _arrow->setVisible(hasFoldArrow());
  _arrow->setOptions({.icon = PexaIconData(_options.isExpanded ? kArrowOpenGlyph : kArrowClosedGlyph), .size = 16,
                      .themeColor = [](const PexaThemeExtension& theme) { return theme.text2; }});
  _arrow->setToolTip(_options.isExpanded ? texts.collapseTip() : texts.expandTip());
  _title->setText(_options.title);
  QPalette titleColors = _title->palette();
  titleColors.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  _title->setPalette(titleColors);
  const bool actions = _showHeaderActions();
  const bool desktop = _options.plugin == u"desktop"_s;
  _handOver->setVisible(actions && _options.showChangeControl);
  _voice->setVisible(actions && desktop);
  _chat->setVisible(actions && desktop);
  _close->setVisible(actions);
  static_cast<HeaderIconButton*>(_voice)->setDot(_options.isVoicing);
  _handOver->setToolTip(texts.rdMenuChangeControl());
  _voice->setToolTip(texts.rdMenuVoiceCall());
  _chat->setToolTip(texts.rdMenuTextChat());
  _close->setToolTip(texts.closeRemoteControl());
  layoutParts();
}

void UbwConnectGroupBadgeGroupHeaderWidget::layoutParts() {
  const int h = height();
  const int iconTop = (h - 16) / 2;
  // The buttons from the right edge, 8 in, 20 between them; hidden ones take no space.
  int right = width() - 8;
  for (QWidget* button : {_close, _chat, _voice, _handOver}) {
    if (button->isHidden()) continue;
    right -= 16;
    button->move(right, iconTop);
    right -= 20;
  }
  const int buttonsLeft = right + 20;
  int x = 8;
  _arrow->setGeometry(x, iconTop, 16, 16);
  x += 16 + 4;
  _platform->setGeometry(x, iconTop, 16, 16);
  x += 16 + 4;
  const int titleWidth = std::max(0, buttonsLeft - 8 - x);
  _title->setGeometry(x, 0, titleWidth, h);
  _title->setText(_title->fontMetrics().elidedText(_options.title, Qt::ElideRight, titleWidth));
}

QSize UbwConnectGroupBadgeGroupHeaderWidget::sizeHint() const { return {400, 36}; }

void UbwConnectGroupBadgeGroupHeaderWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _isHovered = true;
  apply();
}

void UbwConnectGroupBadgeGroupHeaderWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _isHovered = false;
  QToolTip::hideText();
  apply();
}

void UbwConnectGroupBadgeGroupHeaderWidget::tapLeft() {
  if (!hasFoldArrow()) return;
  ubwConnectGroupIfLocalMouse(this, [this] {
    if (_options.onOption) _options.onOption(UbwConnectGroupHeaderOption::fold);
  });
}

void UbwConnectGroupBadgeGroupHeaderWidget::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  tapLeft();
}

void UbwConnectGroupBadgeGroupHeaderWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange ||
      event->type() == QEvent::ParentChange) {
    apply();
  }
}

void UbwConnectGroupBadgeGroupHeaderWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutParts();
}

void UbwConnectGroupBadgeGroupHeaderWidget::paintEvent(QPaintEvent*) {
  if (!_isHovered) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(vn::kit::theme(this).fill2);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

// ---- transfer line

UbwConnectGroupFileTransferringWidget::UbwConnectGroupFileTransferringWidget(const UbwGroupItemTransFileModel& fileModel,
                                                                             std::function<void()> onTap,
                                                                             QWidget* parent)
    : QWidget(parent), _file(fileModel), _onTap(std::move(onTap)) {
  setObjectName(u"connectGroupTransfer"_s);
  setMinimumHeight(48);
  setCursor(Qt::PointingHandCursor);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 2, 8, 2);
  column->setSpacing(6);
  auto* first = new QHBoxLayout;
  first->setSpacing(10);
  _name = new QLabel(this);
  _percent = new QLabel(this);
  _path = new QLabel(this);
  for (QLabel* label : {_name, _percent, _path}) {
    QFont font = label->font();
    font.setPointSizeF(12);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
  }
  _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  _path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  first->addWidget(_name, 1);
  first->addWidget(_percent, 0);
  column->addLayout(first);
  column->addWidget(_path);
  retranslate();
}

QString UbwConnectGroupFileTransferringWidget::percentText(const UbwGroupItemTransFileModel& file) {
  const double total = sizeOf(file.fileTotalSize);
  if (total < 1) return u"0%"_s;
  const double done = sizeOf(file.fileCompletedSize);
  return QString::number(qint64(std::round(done * 100.0 / total))) + u"%"_s;
}

QString UbwConnectGroupFileTransferringWidget::firstLineText(const UbwGroupItemTransFileModel& file) {
  const AppLocalizations& texts = l10n();
  const QString name = file.filename.value_or(QString());
  const QString base = name.isEmpty() ? QString() : name.section(QRegularExpression(u"[/\\\\]"_s), -1);
  return (file.isdown.value_or(false) ? texts.transferringIn() : texts.transferringOut()) + base;
}

QString UbwConnectGroupFileTransferringWidget::firstLine() const { return _name->toolTip(); }
QString UbwConnectGroupFileTransferringWidget::percent() const { return _percent->text(); }
QString UbwConnectGroupFileTransferringWidget::pathLine() const { return _path->toolTip(); }

void UbwConnectGroupFileTransferringWidget::retranslate() {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const QString first = firstLineText(_file);
  _name->setToolTip(first);
  _name->setText(first);
  _percent->setText(percentText(_file));
  const QString path = getLocalizations(this).path() + u"："_s + _file.filename.value_or(QString());
  _path->setToolTip(path);
  _path->setText(path);
  for (QLabel* label : {_name, _percent}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colors.text1);
    label->setPalette(palette);
  }
  QPalette secondary = _path->palette();
  secondary.setColor(QPalette::WindowText, colors.text2);
  _path->setPalette(secondary);
}

void UbwConnectGroupFileTransferringWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange) retranslate();
}

void UbwConnectGroupFileTransferringWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

// ---- record line

UbwConnectGroupRecordLine::UbwConnectGroupRecordLine(std::shared_ptr<UbwGroupItemTransModel> record,
                                                     std::function<void()> onTap, QWidget* parent)
    : QLabel(parent), _record(std::move(record)), _onTap(std::move(onTap)) {
  setObjectName(u"connectGroupRecord"_s);
  setMinimumHeight(20);
  QFont font = this->font();
  font.setPointSizeF(12);
  setFont(font);
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setText(_record ? _record->showText() : QString());
  setToolTip(text());
  applyColor();
  const QString path = _record ? _record->getFilePath() : QString();
  auto* watcher = new QFutureWatcher<bool>(this);
  connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
    _exists = watcher->result();
    watcher->deleteLater();
    if (*_exists) setCursor(Qt::PointingHandCursor);
    Q_EMIT pathChecked(*_exists);
  });
  watcher->setFuture(QtConcurrent::run([path]() -> bool {
    if (path.isEmpty()) return false;
    try {
      const QFileInfo info(path);
      return info.isFile() || info.isDir();
    } catch (...) {
      return false;
    }
  }));
}

void UbwConnectGroupRecordLine::applyColor() {
  const std::optional<QColor> color = _record ? _record->textColor(this) : std::nullopt;
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, color.value_or(vn::kit::theme(this).text2));
  setPalette(palette);
}

void UbwConnectGroupRecordLine::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  if (!_exists.value_or(false) || !_record) return;
  _record->isHovered = true;
  applyColor();
}

void UbwConnectGroupRecordLine::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  if (!_exists.value_or(false) || !_record) return;
  _record->isHovered = false;
  applyColor();
}

void UbwConnectGroupRecordLine::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (!_exists.value_or(false) || event->button() != Qt::LeftButton) return;
  if (rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

void UbwConnectGroupRecordLine::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::ParentChange) applyColor();
}
