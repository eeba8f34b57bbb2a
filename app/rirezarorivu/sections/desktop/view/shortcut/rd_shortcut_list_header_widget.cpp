#include "rd_shortcut_list_header_widget.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "icon/pexa_icon_data.h"
#include "switch/pexa_switch.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "rd_shortcut_view_services.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Outer margin 16 left, 8 above, 16 right; inner padding 12, 1.5, 4, 1.5; 4 round each group.
constexpr int kHeaderLeft = 16 + 12 + 4;
constexpr int kHeaderRight = 16 + 4 + 4;
constexpr double kHeaderTop = 8 + 1.5 + 4;
constexpr double kHeaderBottom = 1.5 + 4;

}  // namespace

RdShortcutListHeaderWidget::RdShortcutListHeaderWidget(std::shared_ptr<RemoteDesktopVM> session,
                                                       std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent), _session(std::move(session)), _onAdd(std::move(onAdd)) {
  PexaSwitch::Options options;
  options.sizeType = PexaSwitchSizeType::small;
  _switch = new PexaSwitch(options, this);
  _switchText = new QLabel(this);
  _edit = new QWidget(this);
  _edit->setCursor(Qt::PointingHandCursor);
  auto* editLayout = new QHBoxLayout(_edit);
  editLayout->setContentsMargins(0, 0, 0, 0);
  editLayout->setSpacing(4);
  auto* editGlyph = new GlyphIcon(GlyphIcon::Options{PexaIconData(0xE6B7), 16, {}, {}}, _edit);
  editLayout->addWidget(editGlyph);
  _editText = new QLabel(_edit);
  editLayout->addWidget(_editText);
  _edit->installEventFilter(this);
  _add = new QPushButton(this);
  _done = new QPushButton(this);
  for (QPushButton* pill : {_add, _done}) pill->setCursor(Qt::PointingHandCursor);
  connect(_add, &QPushButton::clicked, this, [this] {
    if (_onAdd) _onAdd();
  });
  connect(_done, &QPushButton::clicked, this, [this] {
    if (_session && _session->isEditMode) _session->setIsEditMode(false);
  });
  if (_session) _changed = connect(_session.get(), &RemoteDesktopVM::changed, this, [this] { _refresh(); });
  if (PexaTheme* look = PexaTheme::maybeOf(this)) connect(look, &PexaTheme::themeChanged, this, [this] { _refresh(); });
  _refresh();
}

RdShortcutListHeaderWidget::~RdShortcutListHeaderWidget() { disconnect(_changed); }

void RdShortcutListHeaderWidget::_refresh() {
  const AppLocalizations& texts = getLocalizations(this);
  const bool editMode = _session && _session->isEditMode;
  QFont font = this->font();
  font.setPixelSize(int(rdShortcutFontSize(this)));
  const QString textColour = PexaThemeFunction::theme(this).text1.name(QColor::HexArgb);
  PexaSwitch::Options options = _switch->options();
  options.enabled = _session && _session->isKeyboardShortcutFloatingEnabled;
  options.activeHoverColor = rdShortcutBlue();
  const std::weak_ptr<RemoteDesktopVM> weak = _session;
  options.onChanged = [weak](bool on) {
    const auto session = weak.lock();
    if (!session) return;
    session->setIsKeyboardShortcutFloatingEnabled(on);
    RdShortcutViewServices::instance().trackEvent(u"快捷键_悬浮在键盘上"_s, on ? u"开启"_s : u"关闭"_s);
  };
  _switch->setOptions(options);
  for (QLabel* label : {_switchText, _editText}) {
    label->setFont(font);
    label->setStyleSheet(u"background: transparent; color: "_s + textColour + u";"_s);
  }
  _switchText->setText(texts.shortcutFloatingOnKeyboard());
  _editText->setText(texts.edit());
  _add->setText(texts.add());
  _done->setText(texts.finish());
  for (QPushButton* pill : {_add, _done}) {
    pill->setFont(font);
    pill->setVisible(editMode);
  }
  _edit->setVisible(!editMode);
  _layoutPills();
}

void RdShortcutListHeaderWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _layoutPills();
}

void RdShortcutListHeaderWidget::_layoutPills() {
  const double innerHeight = std::max(0.0, height() - kHeaderTop - kHeaderBottom);
  const int centre = int(kHeaderTop + innerHeight / 2);
  const QSize switchSize = _switch->sizeHint();
  _switch->setGeometry(kHeaderLeft, centre - switchSize.height() / 2, switchSize.width(), switchSize.height());
  _switchText->adjustSize();
  _switchText->move(_switch->geometry().right() + 1 + 4, centre - _switchText->height() / 2);
  _edit->adjustSize();
  _edit->move(width() - kHeaderRight - _edit->width(), centre - _edit->height() / 2);
  // A pill is as high as its space, 2.3 times as wide, between 64 (adapted) and 120.
  const double pillHeight = innerHeight;
  const double minWidth = rdShortcutAdaptedWidth(this, 64);
  const int pillWidth = int(std::clamp(pillHeight * 2.3, minWidth, 120.0));
  const QString style = u"QPushButton { background: #3773F5; color: white; border: none; border-radius: "_s +
                        QString::number(int(pillHeight / 2)) + u"px; }"_s;
  int right = width() - kHeaderRight;
  for (QPushButton* pill : {_done, _add}) {
    pill->setStyleSheet(style);
    pill->setGeometry(right - pillWidth, int(kHeaderTop), pillWidth, int(pillHeight));
    right -= pillWidth + 8;
  }
}

bool RdShortcutListHeaderWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _edit && event->type() == QEvent::MouseButtonRelease && _session) {
    _session->setIsEditMode(true);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
