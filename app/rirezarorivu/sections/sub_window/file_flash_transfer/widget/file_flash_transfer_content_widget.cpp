#include "file_flash_transfer_content_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "dot_loading.h"
#include "file_flash_transfer_model.h"
#include "file_flash_transfer_notifier.h"
#include "icon/compat_icon.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "text/pexa_link.h"
#include "pexa_theme_function.h"
#include "text/multi_l10n_widget.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using Type = FileFlashTransferDetectorType;

namespace {

constexpr int kBadgeSize = 24;
constexpr int kStatusPixels = 12;
constexpr int kStatusLine = 20;

QLabel* textLabel(const QString& text, int pixels, QFont::Weight weight, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(pixels);
  font.setWeight(weight);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

QColor secondary() { return PexaThemeFunction::currentTheme().text2; }
QColor grey() { return PexaThemeFunction::currentTheme().text4; }

// The online tag: the word in a thin rounded frame, blue while the host is online.
class OnlineTag final : public QLabel {
 public:
  OnlineTag(const QString& text, bool online, QWidget* parent) : QLabel(text, parent), _online(online) {
    setObjectName(u"flashOnlineTag"_s);
    setTextFormat(Qt::PlainText);
    QFont tagFont = font();
    tagFont.setPixelSize(10);
    setFont(tagFont);
    setContentsMargins(4, 2, 4, 3);
    setAlignment(Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = _online ? QColor::fromRgba(FileFlashTransferContentWidget::kBrandBlue) : grey();
    painter.setPen(QPen(ink, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignCenter, text());
  }

 private:
  bool _online;
};

// The badge of the host's system on the picture's corner.
class SystemBadge final : public QWidget {
 public:
  SystemBadge(int glyph, bool online, QWidget* parent) : QWidget(parent) {
    setObjectName(u"flashSystemBadge"_s);
    setFixedSize(kBadgeSize, kBadgeSize);
    auto* icon = new GlyphIcon(
        {.icon = PexaIconData(glyph),
         .size = 14,
         .color = QColor::fromRgba(online ? FileFlashTransferContentWidget::kOnlineGreen
                                          : FileFlashTransferContentWidget::kOfflineGrey),
         .themeColor = {}},
        this);
    icon->setFixedSize(14, 14);
    icon->move(5, 5);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(0xFFF5F8FF), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  }
};

// The ring that turns while the security check runs.
class SpinningRing final : public QWidget {
 public:
  explicit SpinningRing(QWidget* parent) : QWidget(parent) {
    setObjectName(u"flashSecurityRing"_s);
    setFixedSize(14, 14);
    _turn = new QVariantAnimation(this);
    _turn->setStartValue(0.0);
    _turn->setEndValue(360.0);
    _turn->setDuration(1000);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    _turn->start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(FileFlashTransferContentWidget::kBrandBlue), 1));
    const int start = int(-_turn->currentValue().toDouble() * 16);
    painter.drawArc(QRectF(rect()).adjusted(1, 1, -1, -1), start, 270 * 16);
  }

 private:
  QVariantAnimation* _turn = nullptr;
};

// A row of widgets centred in the line.
QWidget* centredRow(std::initializer_list<QWidget*> parts, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addStretch(1);
  for (QWidget* part : parts) {
    part->setParent(row);
    layout->addWidget(part);
  }
  layout->addStretch(1);
  return row;
}

PexaLink* link(const QString& title, std::function<void()> onTap, QWidget* parent) {
  return new PexaLink({.title = title,
                       .onTap = std::move(onTap),
                       .fontSize = kStatusPixels,
                       .height = double(kStatusLine) / kStatusPixels,
                       .color = QColor::fromRgba(FileFlashTransferContentWidget::kBrandBlue),
                       .hoverColor = QColor::fromRgba(FileFlashTransferContentWidget::kLinkHoverBlue)},
                      parent);
}

}  // namespace

FileFlashTransferContentWidget::FileFlashTransferContentWidget(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), _callbacks(std::move(callbacks)) {
  setObjectName(u"flashContent"_s);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  refresh();
}

void FileFlashTransferContentWidget::followNotifier(FileFlashTransferNotifier* notifier) {
  _notifier = notifier;
  if (notifier != nullptr) {
    const QPointer<FileFlashTransferContentWidget> self(this);
    connect(notifier, &FileFlashTransferNotifier::changed, this, [self] {
      if (self) self->refresh();
    });
    connect(notifier, &QObject::destroyed, this, [this] {
      _notifier = nullptr;
      refresh();
    });
  }
  refresh();
}

int FileFlashTransferContentWidget::systemGlyph(SystemType system) {
  switch (system) {
    case SystemType::windows: return 59026;
    case SystemType::linux: return 59025;
    case SystemType::macos: return 58956;
    case SystemType::ios: return 59027;
    case SystemType::android: return 59028;
    case SystemType::harmony: return 59205;
    case SystemType::kvm:
    case SystemType::pexaw7: return 59024;
  }
  return 59026;
}

FileFlashTransferContentWidget::Shown FileFlashTransferContentWidget::read() const {
  const AppLocalizations& texts = getLocalizations(this);
  Shown shown;
  const std::shared_ptr<VNHost> host = _notifier != nullptr ? _notifier->host() : nullptr;
  shown.type = host ? _notifier->detectorType() : Type::noFlashHost;
  shown.online = host && host->isOnline();
  shown.systemGlyph = systemGlyph(host ? host->expressPlatform() : SystemType::windows);
  if (host && _notifier->canShowProgress()) {
    const FileFlashTransferNotifier::Entry file = _notifier->showProgressFile();
    shown.animated = file && file->transferState == FileTransferState::transferring;
  }
  shown.glyph = shown.type == Type::noHost || shown.type == Type::noFlashHost ? kEmptyGlyph
                : shown.online                                               ? kOnlineGlyph
                                                                             : kOfflineGlyph;
  shown.badge = shown.animated || (shown.type != Type::oneHost && shown.type != Type::noFlashHost);
  switch (shown.type) {
    case Type::noHost:
      shown.title = texts.noBindDevice();
      shown.status = texts.dragFileTip2() + texts.deviceList();
      break;
    case Type::noFlashHost:
    case Type::moreHost:
      shown.title = texts.noFlashTransferDevice();
      shown.status = texts.setFileFlashTransferTip().replace(u"<?device?>"_s, texts.deviceList());
      break;
    default: {
      shown.tag = true;
      shown.title = host ? (host->description().isEmpty() ? host->name() : host->description()) : QString();
      switch (shown.type) {
        case Type::offline: shown.status = texts.deviceOfflineForTransferTip(); break;
        case Type::connectionInvalid: shown.status = texts.fileFlashTransferConnectFailed() + texts.viewDetails(); break;
        case Type::transferOffline: shown.status = texts.fileTransferFailed() + texts.viewDetails(); break;
        case Type::transferOfflineSecurity:
          shown.status = texts.deviceOfflineAndTransferAbort() + texts.securityCheck();
          break;
        case Type::transferOnline: shown.status = texts.deviceOnline() + texts.coverTransfer(); break;
        default: shown.status = texts.dragFileTip(); break;
      }
    }
  }
  return shown;
}

void FileFlashTransferContentWidget::refresh() {
  const Shown next = read();
  if (_built && next == _shown) return;
  _shown = next;
  _built = true;
  rebuild();
}

void FileFlashTransferContentWidget::rebuild() {
  while (QLayoutItem* item = _column->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  _picture = buildPicture(this);
  _column->addWidget(_picture, 0, Qt::AlignHCenter);
  _column->addSpacing(12);
  _info = buildInfo(this);
  _column->addWidget(_info);
}

QWidget* FileFlashTransferContentWidget::systemBadge(QWidget* parent) const {
  return new SystemBadge(_shown.systemGlyph, _shown.online, parent);
}

QWidget* FileFlashTransferContentWidget::buildPicture(QWidget* parent) {
  if (_shown.animated) {
    auto* row = new QWidget(parent);
    row->setObjectName(u"flashMovingPicture"_s);
    row->setFixedHeight(kPictureSize);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* moving = new QLabel(row);
    moving->setFixedSize(66, 66);
    auto* movie = new QMovie(vn::platform::assetPath(u"assets/gifs/fileFlashTransferring.gif"_s), QByteArray(), moving);
    movie->setScaledSize(QSize(66, 66));
    moving->setMovie(movie);
    movie->start();
    layout->addWidget(moving);
    layout->addSpacing(20);
    layout->addWidget(new DotLoading(row));
    layout->addSpacing(26);
    auto* host = new QLabel(row);
    host->setFixedSize(58, 58);
    host->setScaledContents(true);
    host->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/transfile_bk_image.png"_s)));
    QWidget* badge = systemBadge(host);
    badge->move(58 - kBadgeSize - 1, 58 - kBadgeSize - 4);
    layout->addWidget(host);
    return row;
  }
  auto* box = new QWidget(parent);
  box->setObjectName(u"flashHostPicture"_s);
  box->setFixedSize(kPictureSize, kPictureSize);
  const QString svg = _shown.glyph == kEmptyGlyph    ? u"fileFlashNone.svg"_s
                      : _shown.glyph == kOnlineGlyph ? u"fileFlashHostOnline.svg"_s
                                                     : u"fileFlashHostOffline.svg"_s;
  const QColor ink = _shown.glyph == kOnlineGlyph ? QColor::fromRgba(kBrandBlue) : QColor::fromRgba(kOfflineGrey);
  auto* icon = new CompatIcon({.icon = PexaIconData(_shown.glyph), .svgName = svg, .size = kPictureSize, .color = ink},
                              box);
  icon->setGeometry(0, 0, kPictureSize, kPictureSize);
  if (_shown.badge) {
    QWidget* badge = systemBadge(box);
    badge->move(kPictureSize - kBadgeSize - 1, kPictureSize - kBadgeSize - 4);
  }
  return box;
}

QWidget* FileFlashTransferContentWidget::buildInfo(QWidget* parent) {
  auto* info = new QWidget(parent);
  info->setObjectName(u"flashInfo"_s);
  auto* column = new QVBoxLayout(info);
  column->setContentsMargins(16, 0, 16, 0);
  column->setSpacing(0);
  QLabel* title = textLabel(_shown.title, 14, QFont::Medium, PexaThemeFunction::currentTheme().text1, info);
  title->setObjectName(u"flashHostTitle"_s);
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  title->setMinimumHeight(22);
  column->addWidget(title);
  if (_shown.tag) {
    column->addSpacing(4);
    const AppLocalizations& texts = getLocalizations(this);
    column->addWidget(new OnlineTag(_shown.online ? texts.online() : texts.offline(), _shown.online, info), 0,
                      Qt::AlignHCenter);
  }
  column->addSpacing(4);
  column->addWidget(buildStatus(info));
  return info;
}

QWidget* FileFlashTransferContentWidget::buildStatus(QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(this);
  const auto status = [parent](const QString& text) {
    QLabel* label = textLabel(text, kStatusPixels, QFont::Normal, secondary(), parent);
    label->setMinimumHeight(kStatusLine);
    return label;
  };
  const auto blue = [parent](const QString& text) {
    return textLabel(text, kStatusPixels, QFont::Normal, QColor::fromRgba(kBrandBlue), parent);
  };
  const auto run = [](const std::function<void()>& action) {
    return [action] {
      if (action) action();
    };
  };
  QWidget* line = nullptr;
  switch (_shown.type) {
    case Type::noHost:
      line = centredRow({status(texts.dragFileTip2()), blue(texts.deviceList())}, parent);
      break;
    case Type::noFlashHost:
    case Type::moreHost: {
      const auto onOpen = run(_callbacks.onOpenDeviceList);
      auto* text = new MultiL10nWidget(
          {.text = texts.setFileFlashTransferTip(),
           .params = {{u"device"_s, MultiL10nComponent([onOpen, title = texts.deviceList()] {
                         auto* deviceLink = link(title, onOpen, nullptr);
                         deviceLink->setObjectName(u"flashDeviceListLink"_s);
                         return static_cast<QWidget*>(deviceLink);
                       })}},
           .style = KitSpanStyle{.color = secondary(), .fontSize = kStatusPixels,
                                 .height = double(kStatusLine) / kStatusPixels}},
          parent);
      line = centredRow({text}, parent);
      break;
    }
    case Type::connectionInvalid:
    case Type::transferOffline: {
      PexaLink* details = link(texts.viewDetails(), run(_callbacks.onViewDetails), nullptr);
      details->setObjectName(u"flashViewDetails"_s);
      line = centredRow({status(_shown.type == Type::connectionInvalid ? texts.fileFlashTransferConnectFailed()
                                                                        : texts.fileTransferFailed()),
                         details},
                        parent);
      break;
    }
    case Type::transferOfflineSecurity: {
      auto* words = new QLabel(parent);
      words->setTextFormat(Qt::RichText);
      QFont font = words->font();
      font.setPixelSize(kStatusPixels);
      words->setFont(font);
      words->setText(u"<span style=\"color:%1\">%2</span>&nbsp;<span style=\"color:%3\">%4</span>"_s.arg(
          secondary().name(), texts.deviceOfflineAndTransferAbort().toHtmlEscaped(),
          QColor::fromRgba(kBrandBlue).name(), texts.securityCheck().toHtmlEscaped()));
      line = centredRow({words, new SpinningRing(parent)}, parent);
      break;
    }
    case Type::transferOnline: {
      PexaLink* again = link(texts.coverTransfer(), run(_callbacks.onRetransfer), nullptr);
      again->setObjectName(u"flashRetransfer"_s);
      line = centredRow({status(texts.deviceOnline()), again}, parent);
      break;
    }
    default: {
      QLabel* label = status(_shown.status);
      label->setAlignment(Qt::AlignCenter);
      label->setWordWrap(true);
      line = label;
    }
  }
  line->setObjectName(u"flashStatusLine"_s);
  return line;
}
