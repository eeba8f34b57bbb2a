/*
 * Draws the parts of a running or starting extended screen and turns taps on them into model
 * calls. One widget class builds a different row for each type; its link goes through an event
 * filter to the display settings, and its button goes through tapEnd to a confirmation dialog,
 * which runs the caller's stop callback only after the user confirms. Taps are reported to
 * analytics on the way. A separate overlay swallows pointer input over a host's view and shows a
 * loading text that is cut again on each resize.
 */
#include "extend_screen_controlled.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>

#include "dialog/alert_dialog_model.h"
#include "app_localizations.h"
#include "extend_screen_model.h"
#include "icon/glyph_icon.h"
#include "image_theme_extension.h"
#include "asset_paths.h"
#include "l10n.h"
#include "dialog/pexa_alert_dialog.h"
#include "button/pexa_button.h"
#include "pexa_router.h"
#include "pexa_theme.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "router_dialog.h"
#include "theme_utils.h"
#include "track_log.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Falls back to the current theme when there is no widget or no PexaTheme above it, so these
// widgets can be built with a null parent.
const PexaThemeExtension& controlledTheme(const QWidget* widget) {
  if (widget != nullptr && PexaTheme::maybeOf(widget) != nullptr) return PexaThemeFunction::theme(widget);
  return PexaThemeFunction::currentTheme();
}

void track(const QString& page, const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

QString colorCss(const QColor& color) { return color.name(QColor::HexArgb); }

}  // namespace

// The type is fixed at construction and decides which children exist. Link and tail stay null
// except for the rich text, and the event handlers rely on that. Changed options need a new
// widget, since nothing here applies them later.
ExtendScreenControlled::ExtendScreenControlled(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  const AppLocalizations& texts = getLocalizations(parent);
  const PexaThemeExtension& theme = controlledTheme(parent);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  const QColor light(255, 255, 255);
  switch (_options.type) {
    case ExtendScreenControlledType::button: {
      setObjectName(u"extendScreenEnd"_s);
      PexaButtonOptions button;
      // While a stop is under way the same button shows the disconnect text and is disabled, so it
      // doubles as the progress state.
      button.text = _options.isStopping ? texts.extendedScreenDisconnect() : texts.end();
      button.themeColor = BtnThemeColor::red;
      button.type = BtnType::primary;
      button.size = BtnSize::middle;
      button.height = 32;
      button.width = _options.isAppScan ? 200 : 120;
      button.disabled = _options.isStopping;
      button.onTap = [this] { tapEnd(); };
      // Copied before the options are moved into the button; reading button.text afterwards could
      // give an empty accessible name.
      const QString label = button.text;
      auto* end = new PexaButton(std::move(button), this);
      end->setAccessibleName(label);
      row->addStretch(1);
      row->addWidget(end);
      row->addStretch(1);
      break;
    }
    case ExtendScreenControlledType::richText: {
      setObjectName(u"extendScreenDisplaySettings"_s);
      const QColor textColor = _options.isSingleDevice ? light : theme.text2;
      const int pixelSize = _options.isAppScan ? 14 : 12;
      // Three spans in a row; only the middle one, the link, reacts.
      auto span = [&](const QString& text, const QColor& color, bool link) {
        auto* label = new QLabel(text, this);
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        font.setUnderline(link);
        label->setFont(font);
        label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(colorCss(color)));
        return label;
      };
      row->setSpacing(4);
      row->addStretch(1);
      row->addWidget(span(texts.extendedScreenRich1(), textColor, false));
      // Over a host's picture the link is light like the rest, told apart by its underline.
      auto* link = span(texts.extendedScreenRich2(), _options.isSingleDevice ? light : theme.primary, true);
      link->setObjectName(u"extendScreenDisplaySettingsLink"_s);
      link->setCursor(Qt::PointingHandCursor);
      // A plain QLabel has no click signal, so this widget watches the link's events itself and
      // reacts in eventFilter.
      link->installEventFilter(this);
      _link = link;
      row->addWidget(link);
      auto* tail = span(texts.extendedScreenRich3(), textColor, false);
      // A label normally refuses to shrink below its text. Capping the minimum at 40 lets the
      // layout squeeze this span: a text 90 pixels wide may go down to 40, while one of 25 keeps
      // its 25.
      tail->setMinimumWidth(qMin(tail->sizeHint().width(), 40));
      _tail = tail;
      // The uncut text is kept apart from the label, because eliding an already cut text could
      // never bring the rest back when the row widens.
      _tailText = texts.extendedScreenRich3();
      row->addWidget(tail, 0);
      row->addStretch(1);
      break;
    }
    case ExtendScreenControlledType::text: {
      setObjectName(u"extendScreenState"_s);
      auto* label = new QLabel(this);
      label->setObjectName(u"extendScreenStateText"_s);
      QFont font = label->font();
      // The scan case is tested first and wins when both flags are set. It alone puts the host's
      // name before the state text; that name may be empty when a phone is served.
      if (_options.isAppScan) {
        label->setText(ExtendScreenModel::share().getExtendScreenHostName() + texts.extendedScreenBeControlled());
        font.setPixelSize(16);
        font.setWeight(QFont::Medium);
        label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(colorCss(theme.text1)));
        label->setAlignment(Qt::AlignCenter);
        row->addWidget(label, 1);
      } else if (_options.isSingleDevice) {
        label->setText(texts.extendedScreenBeControlled());
        font.setPixelSize(14);
        label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(colorCss(light)));
        label->setAlignment(Qt::AlignCenter);
        row->addWidget(label, 1);
      } else {
        // A QWidget subclass paints a style sheet background only with this attribute. The
        // property selector below limits the tinted box to this widget, so the icon and label
        // inside do not get a box of their own.
        setAttribute(Qt::WA_StyledBackground);
        setProperty("extendInfoBox", true);
        QColor tint = theme.primary;
        // 28 of 255 is about 11 percent opacity, a faint wash of the primary colour.
        tint.setAlpha(28);
        setStyleSheet(u"*[extendInfoBox=\"true\"] { background: %1; border-radius: 6px; }"_s.arg(colorCss(tint)));
        row->setContentsMargins(10, 8, 10, 8);
        GlyphIcon::Options icon;
        icon.icon = IconStyle::infoStyle().icon;
        icon.color = IconStyle::infoStyle().color;
        icon.size = 16;
        row->addWidget(new GlyphIcon(std::move(icon), this), 0, Qt::AlignTop);
        label->setText(texts.extendedScreenBeControlled());
        label->setWordWrap(true);
        font.setPixelSize(12);
        label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(colorCss(theme.text1)));
        row->addWidget(label, 1);
      }
      // Applied after the branches because each of them changes only the local font object, which
      // has no effect on the label until it is set.
      label->setFont(font);
      break;
    }
  }
}

// Reacts to the release of the left button on the link and consumes it. Other events, the press
// included, go on to the default handling.
bool ExtendScreenControlled::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _link && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    openDisplaySettings();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ExtendScreenControlled::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The other two types have no tail, and _link below is null for them too, so this return also
  // protects that access.
  if (_tail == nullptr) return;
  // The last span gives way first: cut with an ellipsis when the row is too narrow.
  const int before = _link->sizeHint().width() + _tail->fontMetrics().horizontalAdvance(getLocalizations(this).extendedScreenRich1()) + 16;
  // Example: a link of 60 and a first span of 80 make 156 with the 16 for gaps. A width of 220
  // leaves 64 for the tail; a width of 180 would leave 24, so the floor of 40 applies.
  const int room = qMax(40, width() - before);
  const QString shown = _tail->fontMetrics().elidedText(_tailText, Qt::ElideRight, room);
  // Setting a label's text can trigger a new layout pass, so an unchanged text is not set again
  // from inside the resize.
  if (_tail->text() != shown) _tail->setText(shown);
}

QString ExtendScreenControlled::trackPage() const { return _options.isAppScan ? u"成为副屏"_s : u"导航_设备"_s; }

QString ExtendScreenControlled::trackAction() const { return _options.isAppScan ? u"成为副屏"_s : u"设备列表_副屏"_s; }

void ExtendScreenControlled::openDisplaySettings() {
  track(trackPage(), trackAction(), _options.isAppScan ? u"显示设置"_s : u"系统显示设置"_s);
  ExtendScreenModel::share().openResolutionWnd();
}

void ExtendScreenControlled::tapEnd() {
  // The button is already disabled while stopping, but this method is public and can be called
  // directly, so the check is repeated here.
  if (_options.isStopping) return;
  track(trackPage(), trackAction(), u"结束"_s);
  ExtendScreenStopConfirm::show(this, _options.onStop);
}

QWidget* ExtendScreenStopConfirm::buildCard(QWidget* parent, std::function<void()> close,
                                           std::function<void()> onConfirm) {
  const AppLocalizations& texts = getLocalizations(parent);
  // Wraps each of the dialog's three ways out in the same sequence: close the page, report the
  // choice, then run the follow-up. Cancel and the close action pass an empty follow-up, so only
  // the confirm action reaches onConfirm. An empty close or onConfirm is simply skipped.
  auto act = [close](const QString& value, std::function<void()> then) {
    return [close, value, then] {
      if (close) close();
      track(u"导航_设备"_s, u"设备列表_副屏_结束"_s, value);
      if (then) then();
    };
  };
  PexaAlertDialog::Options options;
  options.context = parent;
  options.title = texts.extendedScreen();
  options.content = texts.extendedScreenConfirm();
  options.cancelText = texts.cancel();
  options.sureText = texts.confirm();
  options.sureBtnType = BtnType::primary;
  options.cancelCallback = act(u"取消"_s, {});
  options.sureCallback = act(u"确定"_s, std::move(onConfirm));
  options.closeCallback = act(u"结束"_s, {});
  options.width = 400;
  auto* card = new PexaAlertDialog(std::move(options), parent);
  card->setObjectName(u"extendScreenStopConfirm"_s);
  // Screen readers name the alert by its question (its texts are painted).
  card->setAccessibleName(texts.extendedScreenConfirm());
  return card;
}

// Returns at once and does not wait for the answer; the result arrives through onConfirm. A null
// context shows nothing.
void ExtendScreenStopConfirm::show(QWidget* context, std::function<void()> onConfirm) {
  if (context == nullptr) return;
  RouterDialog::DialogOptions dialog;
  dialog.barrierDismissible = false;
  dialog.barrierColor = QColor(0, 0, 0, 80);
  auto builder = [onConfirm](QWidget* parent) -> QWidget* {
    // Every action pops the dialog page the card sits on.
    auto holder = std::make_shared<QPointer<QWidget>>();
    QWidget* card = buildCard(parent, [holder] {
      if (!holder->isNull()) PexaRouter::pop(holder->data());
    }, onConfirm);
    *holder = card;
    return card;
  };
  // The coroutine lambda captures nothing on purpose: its parameters are kept in the coroutine
  // frame, whereas captures would die with the temporary lambda at the first suspension. Nobody
  // awaits the task, so exceptions have to be caught and logged inside.
  [](auto build, QPointer<QWidget> where, RouterDialog::DialogOptions options) -> QCoro::Task<> {
    try {
      auto showing = RouterDialog::showDialog(std::move(build), where.data(), options);
      co_await std::move(showing);
    } catch (const std::exception& error) {
      VnLogger::error(u"[extend_screen_stop_confirm] [show] "_s + QString::fromUtf8(error.what()));
    }
  }(std::move(builder), QPointer<QWidget>(context), dialog);
}

ExtendScreenLoading::ExtendScreenLoading(int width, int height, const QString& text, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"extendScreenLoading"_s);
  // Resizing a hidden widget only postpones its resize event until it is shown, so elide() does
  // not run before _label has been created further down.
  resize(width, height);
  setCursor(Qt::ForbiddenCursor);
  setAttribute(Qt::WA_NoMousePropagation);
  const PexaThemeExtension& theme = controlledTheme(parent);
  auto* center = new QVBoxLayout(this);
  center->setContentsMargins(8, 8, 8, 8);
  auto* bubble = new QWidget(this);
  bubble->setObjectName(u"extendScreenLoadingBubble"_s);
  bubble->setAttribute(Qt::WA_StyledBackground);
  bubble->setStyleSheet(u"#extendScreenLoadingBubble { background: %1; border-radius: 8px; }"_s.arg(
      colorCss(theme.bg5)));
  // Makes the pointer hit the overlay beneath the bubble, where event() absorbs it, instead of the
  // bubble and its labels.
  bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* row = new QHBoxLayout(bubble);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(6);
  const QString animation = vn::platform::assetPath(ImageThemeExtension::share().skinLoading(parent));
  // Without the animation file the bubble shows the text alone and _movie stays null. Otherwise
  // the spinner label owns the movie and deletes it with itself.
  if (QFile::exists(animation)) {
    auto* spinner = new QLabel(bubble);
    _movie = new QMovie(animation, QByteArray(), spinner);
    _movie->setScaledSize(QSize(16, 16));
    spinner->setMovie(_movie);
    spinner->setFixedSize(16, 16);
    _movie->start();
    row->addWidget(spinner);
  }
  _label = new QLabel(bubble);
  _label->setObjectName(u"extendScreenLoadingText"_s);
  QFont font = _label->font();
  font.setPixelSize(12);
  _label->setFont(font);
  _label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(colorCss(theme.text1)));
  _text = text;
  row->addWidget(_label);
  elide();
  center->addWidget(bubble, 0, Qt::AlignCenter);
}

void ExtendScreenLoading::setText(const QString& text) {
  _text = text;
  elide();
}

void ExtendScreenLoading::elide() {
  // Reserves 60 pixels beside the text: an overlay 200 wide leaves 140, and one narrower than 60
  // leaves 0 instead of a negative width.
  const int room = qMax(0, width() - 60);
  _label->setText(_label->fontMetrics().elidedText(_text, Qt::ElideRight, room));
  _label->setToolTip(_text);
}

void ExtendScreenLoading::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  elide();
}

// Accepting the event and returning true ends it here, so neither the handlers of this class nor
// the view below see it. The default branch must stay: painting and resizing are dispatched
// through QWidget::event as well.
bool ExtendScreenLoading::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      event->accept();
      return true;
    default:
      return QWidget::event(event);
  }
}

void ExtendScreenLoading::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 8, 8);
  // The black veil is about 47 percent opaque in dark mode (120 of 255) and about 24 percent in
  // light mode (60 of 255).
  painter.fillPath(path, QColor(0, 0, 0, ThemeUtils::isDarkMode(this) ? 120 : 60));
}
