/*
 * Lays out a reminder card from the given options, slides it into the lower right of its parent
 * and passes button clicks to the option callbacks. The constructor does nearly all the work: it
 * builds the rows from top to bottom, takes the focus policy off every child and starts the entry
 * animation. Each animation step asks placeIn for the final place and adds the remaining offset.
 * The card never closes itself; that is left to the callbacks.
 */
#include "smartz_auto_remind_popup.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "asset_paths.h"
#include "button/pexa_button.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Nothing inside the card takes the keyboard from the remote view.
void keepFocusAway(QWidget* widget) {
  widget->setFocusPolicy(Qt::NoFocus);
  // The search covers nested children but only those that exist now, so this has to run after the
  // last one is added.
  for (QWidget* child : widget->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

// Plain text format shows any markup in the given texts as typed instead of rendering it.
QLabel* textLabel(const QString& text, int pixelSize, bool bold, const QString& objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  label->setStyleSheet(bold ? u"color: #1d2129;"_s : u"color: #4e5969;"_s);
  return label;
}

}  // namespace

SmartZAutoRemindPopup::SmartZAutoRemindPopup(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"smartZAutoRemindPopup"_s);
  // Lets the view behind show through at the corners that the rounded card leaves unpainted.
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(10);

  auto* header = new QHBoxLayout();
  header->setSpacing(8);
  _icon = new QLabel(this);
  _icon->setObjectName(u"smartZIcon"_s);
  _icon->setFixedSize(kIconSize, kIconSize);
  _icon->setScaledContents(true);
  _icon->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/auto_reminder/remote_autoreminder_icon.png"_s)));
  header->addWidget(_icon);
  header->addWidget(textLabel(_options.title, 14, true, u"smartZTitle"_s, this), 1);
  auto* close = new QPushButton(u"✕"_s, this);
  close->setObjectName(u"smartZClose"_s);
  close->setFlat(true);
  close->setFixedSize(20, 20);
  close->setStyleSheet(u"QPushButton { border: none; color: #86909c; } QPushButton:hover { color: #1d2129; }"_s);
  // The close and cancel buttons share onClose, so the receiver can't tell them apart; an empty
  // callback makes the click do nothing.
  connect(close, &QPushButton::clicked, this, [this] {
    if (_options.onClose) _options.onClose();
  });
  header->addWidget(close);
  column->addLayout(header);

  column->addWidget(textLabel(_options.message, 13, false, u"smartZMessage"_s, this));
  // Without a second text no label is added, which also avoids an extra gap from the column's
  // spacing.
  if (!_options.secondText.isEmpty()) {
    column->addWidget(textLabel(_options.secondText, 13, false, u"smartZSecondText"_s, this));
  }
  if (!_options.picturePath.isEmpty()) {
    _picture = new QLabel(this);
    _picture->setObjectName(u"smartZPicture"_s);
    // The two side margins of 16 leave 400 - 32 = 368 pixels; the picture is stretched to that box
    // whatever its own proportions.
    _picture->setFixedSize(kWidth - 32, kPictureHeight);
    _picture->setScaledContents(true);
    _picture->setPixmap(QPixmap(vn::platform::assetPath(_options.picturePath)));
    column->addWidget(_picture);
  }

  auto* footer = new QHBoxLayout();
  footer->setSpacing(8);
  footer->addStretch(1);
  if (_options.showCancel) {
    PexaButton::Options cancel;
    cancel.text = _options.cancelText;
    cancel.type = BtnType::border;
    cancel.size = BtnSize::small;
    cancel.height = 30;
    cancel.onTap = [this] {
      if (_options.onClose) _options.onClose();
    };
    auto* button = new PexaButton(std::move(cancel), this);
    button->setObjectName(u"smartZCancel"_s);
    footer->addWidget(button);
  }
  PexaButton::Options confirm;
  confirm.text = _options.confirmText;
  confirm.size = BtnSize::small;
  confirm.height = 30;
  confirm.onTap = [this] {
    if (_options.onConfirm) _options.onConfirm();
  };
  auto* confirmButton = new PexaButton(std::move(confirm), this);
  confirmButton->setObjectName(u"smartZConfirm"_s);
  footer->addWidget(confirmButton);
  column->addLayout(footer);
  // Called last, when header, texts and footer are all in place.
  keepFocusAway(this);

  // The entry: the card rises the last 16 pixels into its place.
  _entry = std::make_unique<QVariantAnimation>();
  _entry->setStartValue(16);
  _entry->setEndValue(0);
  _entry->setDuration(kEntryMs);
  connect(_entry.get(), &QVariantAnimation::valueChanged, this, [this](const QVariant& offset) {
    // Without a parent there is no view to be placed in, so the step is skipped.
    if (parentWidget() == nullptr) return;
    // Worked out anew at each step, so a view resized during the entry is followed. In a 1280 x
    // 720 view a card 200 high belongs at (870, 450); offset 16 puts it at y 466.
    const QRect place = placeIn(parentWidget()->size());
    move(place.x(), place.y() + offset.toInt());
  });
  // Runs from construction on, whether or not the card is visible yet. After the last step this
  // class no longer moves the card.
  _entry->start();
}

SmartZAutoRemindPopup::~SmartZAutoRemindPopup() {
  // Stopped first so that no further step moves a card that is being destroyed.
  if (_entry) _entry->stop();
}

// The height comes from the layout's hint, not the current size, so the result also holds before
// the card is first shown.
QRect SmartZAutoRemindPopup::placeIn(QSize viewSize) const {
  const int height = sizeHint().height();
  return {viewSize.width() - kRightMargin - kWidth, viewSize.height() - kBottomMargin - height, kWidth, height};
}

void SmartZAutoRemindPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  // The half pixel inset puts the 1 pixel outline on pixel centres, which keeps its straight sides
  // crisp.
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  painter.fillPath(card, QColor(255, 255, 255));
  painter.setPen(QColor(0xe5, 0xe6, 0xeb));
  painter.drawPath(card);
}
