/*
 * Small views shown around the connect steps, each assembled in its constructor from plain Qt
 * widgets. They hold no connection logic: a choice or tap leaves through a std::function supplied
 * by the creator, and an empty one is skipped. The two-button question also refreshes its texts
 * and colours when the language or palette changes. The ad card takes over a child widget, paints
 * a shadow margin around it and relies on its owner to call place().
 */
#include "plugin_connect_small_panels.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pending.h"
#include "pexa_theme_function.h"
#include "theme_mode_value.h"

using namespace Qt::Literals::StringLiterals;

PluginConnectSingleUserError::PluginConnectSingleUserError(std::function<void()> onContinueYes,
                                                           std::function<void()> onContinueNo, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"pluginConnectSingleUserError"_s);
  auto* column = new QVBoxLayout(this);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(24);
  _question = new QLabel(this);
  _question->setAlignment(Qt::AlignCenter);
  _question->setWordWrap(true);
  _question->setObjectName(u"singleUserQuestion"_s);
  column->addWidget(_question);
  auto* row = new QHBoxLayout();
  row->setAlignment(Qt::AlignCenter);
  row->setSpacing(16);
  _no = new QPushButton(this);
  _no->setObjectName(u"singleUserNo"_s);
  _no->setMinimumSize(64, 36);
  _no->setCursor(Qt::PointingHandCursor);
  _yes = new QPushButton(this);
  _yes->setObjectName(u"singleUserYes"_s);
  _yes->setMinimumSize(64, 36);
  _yes->setCursor(Qt::PointingHandCursor);
  row->addWidget(_no);
  row->addWidget(_yes);
  column->addLayout(row);
  // Both callbacks are captured by value, so they stay usable after the constructor's arguments
  // are gone.
  QObject::connect(_no, &QPushButton::clicked, this, [onContinueNo] {
    if (onContinueNo) onContinueNo();
  });
  QObject::connect(_yes, &QPushButton::clicked, this, [onContinueYes] {
    if (onContinueYes) onContinueYes();
  });
  restyle();
}

// Sets everything that depends on language or theme in one place, so the constructor and
// changeEvent give the same result. It needs the label and both buttons to exist, which is why the
// constructor calls it last.
void PluginConnectSingleUserError::restyle() {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  _question->setText(texts.other_win_user_already_login());
  _question->setFont(vn::kit::font(this, 14));
  _question->setStyleSheet(u"color: %1;"_s.arg(palette.text1.name(QColor::HexArgb)));
  _no->setText(texts.no());
  _yes->setText(texts.yes());
  _no->setStyleSheet(u"QPushButton { color: %1; background: transparent; border: 1px solid %2; border-radius: 4px;"
                     u" padding: 0 16px; font-size: 14px; }"_s
                         .arg(palette.text1.name(QColor::HexArgb), palette.border2.name(QColor::HexArgb)));
  // These colours are fixed, unlike those of the other button, so the accent button looks the same
  // in each theme.
  _yes->setStyleSheet(u"QPushButton { color: #FFFFFF; background: #3773F5; border: none; border-radius: 4px;"
                      u" padding: 0 16px; font-size: 14px; }"_s);
}

void PluginConnectSingleUserError::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) restyle();
  QWidget::changeEvent(event);
}

RemoteUpdatingWidget::RemoteUpdatingWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"remoteUpdatingWidget"_s);
  auto* column = new QVBoxLayout(this);
  column->setAlignment(Qt::AlignCenter);
  auto* picture = new QLabel(this);
  picture->setFixedSize(100, 100);
  picture->setScaledContents(true);
  picture->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/plugin_connect_failed@3x.png"_s)));
  column->addWidget(picture, 0, Qt::AlignHCenter);
  auto* text = new QLabel(getLocalizations(this).remoteUpdatingTitle(), this);
  text->setAlignment(Qt::AlignCenter);
  text->setFont(vn::kit::font(this, 14));
  column->addWidget(text, 0, Qt::AlignHCenter);
  // The layout is centred as a whole, so 80 of empty space at its end lifts the picture and text
  // by 40.
  column->addSpacing(80);
}

PluginConnectAdvPositionedWidget::PluginConnectAdvPositionedWidget(int bottom, QWidget* child, QWidget* parent)
    : QWidget(parent), _bottom(bottom) {
  setObjectName(u"pluginConnectAdvCard"_s);
  setFixedSize(kWidth + 2 * kShadow, kHeight + 2 * kShadow);
  setChild(child);
}

// Makes the card the owner of the given widget and disposes of the previous one. Passing the
// current child again is a no-op, which keeps it from being deleted while still in use; passing
// null leaves the card empty.
void PluginConnectAdvPositionedWidget::setChild(QWidget* child) {
  if (_child == child) return;
  // Deferred deletion lets a call that comes from one of the old child's own event handlers finish
  // first.
  if (_child) _child->deleteLater();
  _child = child;
  if (_child) {
    _child->setParent(this);
    _child->setGeometry(kShadow, kShadow, kWidth, kHeight);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, kWidth, kHeight), 6, 6);
    // The child is a rectangle lying over the whole card, so without the mask its square corners
    // would cover the rounded ones.
    _child->setMask(QRegion(clip.toFillPolygon().toPolygon()));
    // Reparenting hides a widget in Qt, so it has to be shown again.
    _child->show();
  }
}

QColor PluginConnectAdvPositionedWidget::shadowColor() const {
  // The mode, not the look: a theme that follows a dark system keeps the lighter shadow.
  PexaThemeMode mode = PexaThemeMode::light;
  // If the mode cannot be read, the exception is swallowed and the light value set above stays, so
  // painting still gets a colour.
  try {
    mode = PexaThemeFunction::modeChangeNotifier(this).value();
  } catch (const std::exception&) {
  }
  return mode == PexaThemeMode::dark ? QColor::fromRgba(0x33000000) : QColor::fromRgba(0x0C000000);
}

void PluginConnectAdvPositionedWidget::place() {
  if (!parentWidget()) return;
  // The widget is larger than the visible card by kShadow on each side, so that margin is
  // subtracted too. In a parent 1000 wide, x is 1000 - 16 - 280 - 11 = 693; the card starts at 704
  // and ends at 984, 16 from the edge. The card does not follow its parent's size, so call this
  // again after the parent is resized.
  move(parentWidget()->width() - kRight - kWidth - kShadow, parentWidget()->height() - _bottom - kHeight - kShadow);
  raise();
}

void PluginConnectAdvPositionedWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card(kShadow, kShadow, kWidth, kHeight);
  // Cheap layered outer shadow: spread 6, then 5 fading steps of blur.
  QColor shadow = shadowColor();
  const double alpha = shadow.alphaF();
  painter.setPen(Qt::NoPen);
  // Draws from the outermost ring inwards, and the translucent layers add up towards the card.
  // Rings 6 to 1 have fade 1.0; ring 7 has 1 - 1/6 = 0.83 and ring 11 has 1 - 5/6 = 0.17. The
  // corner radius grows with the ring, which keeps the corners concentric.
  for (int i = kShadow; i >= 1; --i) {
    const double fade = i <= 6 ? 1.0 : 1.0 - double(i - 6) / 6.0;
    shadow.setAlphaF(alpha * fade / 3.0);
    painter.setBrush(shadow);
    painter.drawRoundedRect(card.adjusted(-i, -i, i, i), 6 + i, 6 + i);
  }
  // Painted last so that it hides the shadow layers lying under the card.
  painter.setBrush(vn::kit::theme(this).bg4);
  painter.drawRoundedRect(card, 6, 6);
}

void PluginConnectAdvPositionedWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_child) _child->setGeometry(kShadow, kShadow, kWidth, kHeight);
}

PluginStepPlaceholder::PluginStepPlaceholder(const QString& pendingName, const QStringList& inputs,
                                             QList<Action> actions, QWidget* parent)
    : QWidget(parent), _pendingName(pendingName), _inputs(inputs) {
  setObjectName(u"pluginStepPlaceholder"_s);
  vn::Pending::reached(pendingName);
  auto* column = new QVBoxLayout(this);
  column->setAlignment(Qt::AlignCenter);
  // Drops the part before the first dot: "a.b.c" gives "b.c", and a name without a dot gives an
  // empty title.
  auto* title = new QLabel(pendingName.section(u'.', 1), this);
  title->setAlignment(Qt::AlignCenter);
  title->setObjectName(u"stepPlaceholderTitle"_s);
  column->addWidget(title);
  auto* details = new QLabel(inputs.join(u'\n'), this);
  details->setAlignment(Qt::AlignCenter);
  details->setObjectName(u"stepPlaceholderInputs"_s);
  column->addWidget(details);
  auto* row = new QHBoxLayout();
  row->setAlignment(Qt::AlignCenter);
  for (const Action& action : actions) {
    auto* button = new QPushButton(action.label, this);
    button->setObjectName(u"stepPlaceholderAction"_s);
    // Copies the function into the connection, because the list of actions ends with the
    // constructor.
    QObject::connect(button, &QPushButton::clicked, this, [run = action.run] {
      if (run) run();
    });
    row->addWidget(button);
  }
  column->addLayout(row);
}

PluginUploadLogLine::PluginUploadLogLine(const QString& prompt, const QString& link, bool used,
                                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
  setObjectName(u"uploadLogLine"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* text = new QLabel(prompt, this);
  text->setObjectName(u"uploadLogPrompt"_s);
  text->setFont(vn::kit::font(this, 14));
  text->setStyleSheet(u"color: %1;"_s.arg(vn::kit::theme(this).text2.name(QColor::HexArgb)));
  _link = new QLabel(link, this);
  _link->setObjectName(u"uploadLogLink"_s);
  _link->setFont(vn::kit::font(this, 14));
  _link->setStyleSheet(used ? u"color: %1;"_s.arg(vn::kit::theme(this).text4.name(QColor::HexArgb))
                            : u"color: #3773F5;"_s);
  if (!used) _link->setCursor(Qt::PointingHandCursor);
  _used = used;
  // QLabel has no click signal, so the line watches the label's mouse events itself.
  _link->installEventFilter(this);
  row->addWidget(text);
  row->addWidget(_link);
}

bool PluginUploadLogLine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _link && event->type() == QEvent::MouseButtonRelease && !_used) {
    // Set before the callback runs, so a further release arriving during it cannot report again. A
    // line built as used starts in this state and never reports.
    _used = true;
    if (_onTap) _onTap();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
