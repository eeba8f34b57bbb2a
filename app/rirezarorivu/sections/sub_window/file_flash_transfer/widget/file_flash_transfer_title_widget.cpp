#include "file_flash_transfer_title_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "file_flash_transfer_notifier.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "pexa_theme_function.h"

namespace {

constexpr int kGlyphSize = 16;
constexpr int kGlyphPadding = 4;
constexpr int kCloseRadius = 12;

QColor secondary(const PexaThemeExtension& theme) { return theme.text2; }

GlyphIcon* glyph(int code, QWidget* parent) {
  auto* icon = new GlyphIcon({.icon = PexaIconData(code), .size = kGlyphSize, .color = std::nullopt, .themeColor = secondary},
                             parent);
  icon->setFixedSize(kGlyphSize + 2 * kGlyphPadding, kGlyphSize + 2 * kGlyphPadding);
  return icon;
}

// The close button: a hover box around the close glyph and the glyph of its choices.
class CloseBox final : public QWidget {
 public:
  CloseBox(const FileFlashTransferTitleWidget::Callbacks& callbacks, QWidget* parent)
      : QWidget(parent), _callbacks(callbacks) {
    setObjectName(QStringLiteral("flashTitleClose"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    row->addWidget(glyph(FileFlashTransferTitleWidget::kCloseGlyph, this));
    row->addWidget(glyph(FileFlashTransferTitleWidget::kCloseChoicesGlyph, this));
  }

 protected:
  void enterEvent(QEnterEvent* event) override {
    update();
    if (_callbacks.onCloseEnter) _callbacks.onCloseEnter();
    QWidget::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    update();
    if (_callbacks.onCloseExit) _callbacks.onCloseExit();
    QWidget::leaveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (rect().contains(event->position().toPoint()) && _callbacks.onClose) _callbacks.onClose();
    QWidget::mouseReleaseEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    if (!underMouse()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::currentTheme().fill2);
    painter.drawRoundedRect(QRectF(rect()), kCloseRadius, kCloseRadius);
  }

 private:
  const FileFlashTransferTitleWidget::Callbacks& _callbacks;
};

}  // namespace

FileFlashTransferTitleWidget::FileFlashTransferTitleWidget(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), _callbacks(std::move(callbacks)) {
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 0, 20, 0);
  row->setSpacing(0);
  auto* logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("flashTitleLogo"));
  const QPixmap picture(vn::platform::assetPath(QStringLiteral("assets/images/logo.png")));
  logo->setFixedSize(20, picture.isNull() || picture.width() == 0 ? 20 : 20 * picture.height() / picture.width());
  logo->setScaledContents(true);
  logo->setPixmap(picture);
  row->addWidget(logo);
  row->addSpacing(8);
  _title = new QLabel(getLocalizations(this).assistant(), this);
  _title->setObjectName(QStringLiteral("flashTitleText"));
  QFont font = _title->font();
  font.setPixelSize(16);
  font.setWeight(QFont::Medium);
  _title->setFont(font);
  row->addWidget(_title);
  row->addStretch(1);
  _minimize = new PexaIconButton({.icon = glyph(kMinimizeGlyph, nullptr),
                                  .size = kGlyphSize + 2 * kGlyphPadding,
                                  .onTap =
                                      [this] {
                                        if (_callbacks.onMinimize) _callbacks.onMinimize();
                                      }},
                                 this);
  _minimize->setObjectName(QStringLiteral("flashTitleMinimize"));
  _minimize->hide();
  row->addWidget(_minimize);
  row->addSpacing(4);
  _close = new CloseBox(_callbacks, this);
  row->addWidget(_close);
}

void FileFlashTransferTitleWidget::followNotifier(FileFlashTransferNotifier* notifier) {
  if (notifier == nullptr) return;
  const QPointer<FileFlashTransferNotifier> followed(notifier);
  const auto follow = [this, followed] {
    if (followed) setShowMinimize(followed->canShowMinimize());
  };
  connect(notifier, &FileFlashTransferNotifier::changed, this, follow);
  follow();
}

void FileFlashTransferTitleWidget::setShowMinimize(bool shown) { _minimize->setVisible(shown); }
