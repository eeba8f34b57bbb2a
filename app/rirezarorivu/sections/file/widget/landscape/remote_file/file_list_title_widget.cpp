/*
 * Shows the title row above the two panes: a device name and selection count on each side, and the
 * transfer button in the middle. New state comes in through setOptions() and setDragOverRemote(),
 * and both end in apply(), which has looksFor() derive the button's looks, refreshes the labels
 * and calls relayout(). The controller is borrowed and read during apply() alone, so a change in
 * it shows at the next such call. relayout() puts shortened texts into the labels and therefore
 * starts from the full texts every time.
 */
#include "file_list_title_widget.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include <algorithm>

#include "app_localizations.h"
#include "browse_controller.h"
#include "file_workspace.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "k_color.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSidePadding = 16;
constexpr int kBottomPadding = 12;
constexpr int kNameMaxWidth = 150;
constexpr int kMiddleMaxWidth = 150;
constexpr int kCountGap = 4;
constexpr int kNameFontSize = 16;
constexpr int kCountFontSize = 12;
constexpr int kButtonFontSize = 14;
constexpr int kIconSize = 16;
constexpr int kIconGap = 4;
constexpr double kButtonRadius = 6;

// Works on a copy of the label's own palette and replaces one role, so its other colours stay as
// they were.
void setTextColor(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

}  // namespace

FileTransferButton::FileTransferButton(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
  setObjectName(u"fileTransferButton"_s);
  setFixedSize(kWidth, kHeight);
  setCursor(Qt::PointingHandCursor);
}

void FileTransferButton::setLooks(Looks looks) {
  _looks = std::move(looks);
  // The text is painted: assistive tools read it from here.
  setAccessibleName(_looks.text);
  update();
}

QColor FileTransferButton::fillColor() const {
  return _looks.active ? QColor::fromRgba(kActiveColor) : KColor::buttonDisabledPrimaryColor();
}

void FileTransferButton::mouseReleaseEvent(QMouseEvent* event) {
  // No disabled state: every click reaches the view, which decides.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

void FileTransferButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  vn::kit::fillRoundedRect(painter, QRectF(rect()), kButtonRadius, fillColor());
  const QFont font = vn::kit::font(this, kButtonFontSize);
  const QFontMetricsF metrics(font);
  // The text may use 80 - 16 - 4 = 60 px at most and is cut with an ellipsis beyond that, so text,
  // gap and icon always fit the fixed width.
  const double textWidth = std::min(metrics.horizontalAdvance(_looks.text), double(width() - kIconSize - kIconGap));
  const double content = textWidth + kIconGap + kIconSize;
  // Text and icon are centred as one block. Text 28 px wide makes a block of 48 starting at 16:
  // icon first puts the icon at 16 and the text at 36, otherwise the text is at 16 and the icon at
  // 48.
  const double left = (width() - content) / 2;
  const double textLeft = _looks.iconFirst ? left + kIconSize + kIconGap : left;
  const double iconLeft = _looks.iconFirst ? left : left + textWidth + kIconGap;
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(textLeft, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(_looks.text, Qt::ElideRight, textWidth));
  const QRectF icon(iconLeft, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
  painter.save();
  if (_looks.turned) {
    // The pair of translations makes the half turn happen about the icon's own centre; a bare
    // rotate would turn it about the button's top-left corner.
    painter.translate(icon.center());
    painter.rotate(180);
    painter.translate(-icon.center());
  }
  PexaIconFonts::paint(painter, icon, PexaIconData(_looks.glyph), Qt::white);
  painter.restore();
}

FileListTitleWidget::FileListTitleWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"fileListTitleWidget"_s);
  setMinimumHeight(kHeight);
  _button = new FileTransferButton([this] {
    // Looked up at the click, so a handler replaced through setOptions() takes effect without a
    // new button. The copy keeps the function alive if it calls setOptions() itself and so
    // overwrites the member.
    const std::function<void()> tap = _options.onTransferTap;
    if (tap) tap();
  }, this);
  const auto label = [this](const char* name) {
    auto* made = new QLabel(this);
    made->setObjectName(QString::fromLatin1(name));
    // QLabel would otherwise detect markup in a text and render it as rich text.
    made->setTextFormat(Qt::PlainText);
    return made;
  };
  _localName = label("localName");
  _localCount = label("localCount");
  _remoteName = label("remoteName");
  _remoteCount = label("remoteCount");
  // Needs the button and all four labels to exist, so it comes last.
  apply();
}

void FileListTitleWidget::setOptions(Options options) {
  _options = std::move(options);
  apply();
}

void FileListTitleWidget::setDragOverRemote(bool over) {
  if (_dragOverRemote == over) return;
  _dragOverRemote = over;
  apply();
}

// Works from its arguments alone, apart from the texts looked up for context. With both sides in a
// folder, a selection, the remote side active and no drag, the result is the receive text with a
// turned arrow in front, active; a drag over the remote pane turns that into the transfer text
// with an unturned arrow behind it.
FileTransferButton::Looks FileListTitleWidget::looksFor(bool localAtRoot, bool remoteAtRoot, bool hasSelection,
                                                        bool isLocalActive, bool drag, const QWidget* context) {
  const AppLocalizations& texts = getLocalizations(context);
  const bool atRoot = localAtRoot || remoteAtRoot;
  FileTransferButton::Looks looks;
  // Tested first, so a drag over the remote pane decides the text whichever side is active.
  if (!remoteAtRoot && drag) {
    looks.text = texts.transfer();
  } else if (!remoteAtRoot && !localAtRoot && hasSelection) {
    looks.text = isLocalActive ? texts.transfer() : texts.receiveOperation();
  } else {
    looks.text = texts.transferOperation();
  }
  // Nothing can be moved when either side is at its drives root, or when there is neither a
  // selection nor a drag; glyph and colour both follow from this.
  const bool nothing = atRoot || (!hasSelection && !drag);
  looks.glyph = nothing ? FileTransferButton::kNothingGlyph : FileTransferButton::kArrowGlyph;
  looks.turned = !isLocalActive && !drag;
  looks.iconFirst = atRoot || (!isLocalActive && !drag);
  looks.active = !nothing;
  return looks;
}

void FileListTitleWidget::apply() {
  const BrowseController* controller = _options.controller;
  // Without a controller all three flags are false, which gives the inactive look.
  const bool localAtRoot = controller != nullptr && controller->local().isDrivesRoot();
  const bool remoteAtRoot = controller != nullptr && controller->remote().isDrivesRoot();
  const bool hasSelection =
      controller != nullptr && (!controller->local().selected.isEmpty() || !controller->remote().selected.isEmpty());
  _button->setLooks(
      looksFor(localAtRoot, remoteAtRoot, hasSelection, _options.isLocalActive, _dragOverRemote, this));

  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  _localName->setText(texts.localDevice());
  _remoteName->setText(texts.remoteDevice());
  // The counts come from the options while hasSelection above comes from the controller, so a
  // caller should pass both from the same moment.
  _localCount->setText(_options.localSelectedCount > 0 ? texts.filesSelected(_options.localSelectedCount) : QString());
  _remoteCount->setText(_options.remoteSelectedCount > 0 ? texts.filesSelected(_options.remoteSelectedCount)
                                                         : QString());
  _localCount->setVisible(_options.localSelectedCount > 0);
  _remoteCount->setVisible(_options.remoteSelectedCount > 0);
  for (QLabel* name : {_localName, _remoteName}) {
    // Fonts are set before relayout(), which measures the texts with each label's own font.
    name->setFont(vn::kit::font(this, kNameFontSize, QFont::Medium));
    setTextColor(name, palette.text1);
  }
  for (QLabel* count : {_localCount, _remoteCount}) {
    count->setFont(vn::kit::font(this, kCountFontSize, QFont::Normal));
    setTextColor(count, palette.text2);
  }
  relayout();
}

void FileListTitleWidget::relayout() {
  // In a row of 800 by 60 the bottom line is at 48, the button starts at 360 and 16 from the top,
  // and each side has 344 px for its name and count.
  const int bottom = height() - kBottomPadding;
  const int middleWidth = std::min(kMiddleMaxWidth, FileTransferButton::kWidth);
  const int middleLeft = (width() - middleWidth) / 2;
  _button->move(middleLeft + (middleWidth - FileTransferButton::kWidth) / 2, bottom - FileTransferButton::kHeight);
  const int sideWidth = std::max(0, middleLeft - kSidePadding);

  // A label cut with an ellipsis to `room`, its baseline on the row's bottom.
  const auto place = [bottom](QLabel* label, const QString& full, int left, int room) {
    const QFontMetrics metrics(label->font());
    const int natural = metrics.horizontalAdvance(full);
    // Never wider than the text needs, nor wider than the room, nor negative. The width used is
    // returned so that the neighbour can be placed against it.
    const int shown = std::max(0, std::min(natural, room));
    label->setText(metrics.elidedText(full, Qt::ElideRight, shown));
    label->setGeometry(left, bottom - metrics.height(), shown, metrics.height());
    return shown;
  };
  const AppLocalizations& texts = getLocalizations(this);
  const QString localCount =
      _options.localSelectedCount > 0 ? texts.filesSelected(_options.localSelectedCount) : QString();
  const QString remoteCount =
      _options.remoteSelectedCount > 0 ? texts.filesSelected(_options.remoteSelectedCount) : QString();

  const int localNameWidth = place(_localName, texts.localDevice(), kSidePadding, std::min(kNameMaxWidth, sideWidth));
  if (!localCount.isEmpty()) {
    // The count takes what the name left over. With 344 px and a 60 px name it starts at 80 and
    // may use 280.
    place(_localCount, localCount, kSidePadding + localNameWidth + kCountGap,
          std::max(0, sideWidth - localNameWidth - kCountGap));
  }
  // Right to left: the name at the right edge, the count to its left.
  const QFontMetrics remoteMetrics(_remoteName->font());
  // The width is worked out before placing because the left edge depends on it. In a row of 800,
  // an 80 px name starts at 704 and a 50 px count at 650.
  const int remoteNameWidth = std::min({remoteMetrics.horizontalAdvance(texts.remoteDevice()), kNameMaxWidth, sideWidth});
  place(_remoteName, texts.remoteDevice(), width() - kSidePadding - remoteNameWidth, remoteNameWidth);
  if (!remoteCount.isEmpty()) {
    const QFontMetrics countMetrics(_remoteCount->font());
    const int room = std::max(0, sideWidth - remoteNameWidth - kCountGap);
    const int countWidth = std::min(countMetrics.horizontalAdvance(remoteCount), room);
    place(_remoteCount, remoteCount, width() - kSidePadding - remoteNameWidth - kCountGap - countWidth, countWidth);
  }
}

void FileListTitleWidget::resizeEvent(QResizeEvent*) { relayout(); }

void FileListTitleWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    // A theme switch: the labels take the new colours. Guard against the labels' own palette
    // changes reaching here (they do not: a child's palette change is its own event).
    const PexaThemeExtension& palette = vn::kit::theme(this);
    // Recolouring is enough here: a theme switch through the palette leaves texts and positions as
    // they are, so no relayout() is made.
    for (QLabel* name : {_localName, _remoteName}) setTextColor(name, palette.text1);
    for (QLabel* count : {_localCount, _remoteCount}) setTextColor(count, palette.text2);
  }
}
