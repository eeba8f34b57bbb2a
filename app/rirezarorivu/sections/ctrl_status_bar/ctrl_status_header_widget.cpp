#include "ctrl_status_header_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <cmath>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kVoiceGlyph = 59239;
constexpr int kVoiceOtherGlyph = 60498;
constexpr int kChatGlyph = 60496;
constexpr int kChatOtherGlyph = 60497;
constexpr int kCloseGlyph = 59361;

// A glyph that answers a click; the owner decides what the click does.
class RowIconButton final : public QWidget {
 public:
  RowIconButton(const QString& name, int glyph, std::function<void()> onClick, QWidget* parent)
      : QWidget(parent), _onClick(std::move(onClick)) {
    setObjectName(name);
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    _icon = new GlyphIcon({.icon = PexaIconData(glyph), .size = 18,
                           .themeColor = [](const PexaThemeExtension& c) { return c.text2; }},
                          this);
    _icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    _icon->move(5, 5);
  }
  void setDot(bool dot) {
    _dot = dot;
    update();
  }
  bool hasDot() const { return _dot; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onClick) _onClick();
  }
  void paintEvent(QPaintEvent*) override {
    if (!_dot) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::theme(this).success);
    painter.drawEllipse(QRectF(width() - 9, 3, 6, 6));
  }

 private:
  std::function<void()> _onClick;
  GlyphIcon* _icon = nullptr;
  bool _dot = false;
};

}  // namespace

QString ctrlControlTimeText(qint64 startSeconds, qint64 nowSeconds) {
  const qint64 elapsed = nowSeconds - startSeconds;
  if (elapsed < 0) return elapsed % 3600 == 0 ? l10n().minutes(0) : QString();
  const qint64 hours = elapsed / 3600;
  const qint64 minutes = (elapsed - hours * 3600) / 60;
  if (hours > 0 && minutes > 0) return l10n().hoursMinutes(hours, minutes);
  if (hours > 0) return l10n().hours(hours);
  return l10n().minutes(minutes);
}

int ctrlPlatformGlyph(SubMasterOsType type) {
  switch (type) {
    case SubMasterOsType::linux: return 59025;
    case SubMasterOsType::macOS: return 58956;
    case SubMasterOsType::ios: return 59027;
    case SubMasterOsType::android: return 59028;
    case SubMasterOsType::pexaw7: return 59024;
    case SubMasterOsType::browser: return 59284;
    case SubMasterOsType::ohos: return 59205;
    case SubMasterOsType::windows:
    case SubMasterOsType::pexakvm:
    case SubMasterOsType::web: break;
  }
  return 59026;
}

CtrlStatusHeaderWidget::CtrlStatusHeaderWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"ctrlStatusRow"_s);
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_Hover);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 12, 0);
  row->setSpacing(8);
  _platform = new GlyphIcon({.icon = PexaIconData(ctrlPlatformGlyph(_options.osType)), .size = 18,
                             .themeColor = [](const PexaThemeExtension& c) { return c.success; }},
                            this);
  _platform->setObjectName(u"ctrlRowPlatform"_s);
  row->addWidget(_platform);
  _label = new QLabel(this);
  _label->setObjectName(u"ctrlRowText"_s);
  _label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QFont font = _label->font();
  font.setPixelSize(14);
  _label->setFont(font);
  _label->installEventFilter(this);
  row->addWidget(_label, 1);
  const bool desktopRow = _options.plugin == u"desktop"_s;
  const auto choose = [this](CtrlConnectGroupOption option) {
    return [this, option] {
      if (_options.onOption) _options.onOption(option);
    };
  };
  if (desktopRow) {
    auto* voice = new RowIconButton(u"ctrlRowVoice"_s, isDesktopPlatform() ? kVoiceGlyph : kVoiceOtherGlyph,
                                    choose(CtrlConnectGroupOption::voice), this);
    voice->setDot(_options.isVoicing);
    _voice = voice;
    row->addWidget(_voice);
    _chat = new RowIconButton(u"ctrlRowChat"_s, isDesktopPlatform() ? kChatGlyph : kChatOtherGlyph,
                              choose(CtrlConnectGroupOption::chat), this);
    row->addWidget(_chat);
  }
  _close = new RowIconButton(u"ctrlRowClose"_s, kCloseGlyph, choose(CtrlConnectGroupOption::close), this);
  row->addWidget(_close);
  setHovered(false);
  updateText();
}

CtrlStatusHeaderWidget::~CtrlStatusHeaderWidget() = default;

bool CtrlStatusHeaderWidget::isDesktopPlatform() const {
  return _options.osType == SubMasterOsType::windows || _options.osType == SubMasterOsType::linux ||
         _options.osType == SubMasterOsType::macOS;
}

void CtrlStatusHeaderWidget::setHovered(bool hovered) {
  _hovered = hovered;
  for (QWidget* button : {_voice, _chat, _close}) {
    if (button != nullptr) button->setVisible(hovered);
  }
  updateText();
  update();
}

QSize CtrlStatusHeaderWidget::sizeHint() const { return QSize(640, kHeight); }

void CtrlStatusHeaderWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  setHovered(true);
}

void CtrlStatusHeaderWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  setHovered(false);
}

void CtrlStatusHeaderWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  painter.setPen(QPen(colors.border1, 1));
  painter.setBrush(_hovered ? colors.primaryLight : colors.bg4);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void CtrlStatusHeaderWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateText();
}

bool CtrlStatusHeaderWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _label && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      if ((_options.plugin == u"desktop"_s || _options.plugin == u"file"_s) && _options.onOption) {
        _options.onOption(CtrlConnectGroupOption::fold);
      }
      if (_options.onTap) _options.onTap();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CtrlStatusHeaderWidget::updateText() {
  if (_label == nullptr) return;
  const int room = std::max(0, _label->width());
  _label->setText(_label->fontMetrics().elidedText(_options.text, Qt::ElideRight, room));
  _label->setToolTip(_options.text);
  QPalette palette = _label->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  _label->setPalette(palette);
}
