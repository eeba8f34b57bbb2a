/*
 * Makes the labels, back button and rounded panel for the hardware screens, and turns the
 * manager's record changes into calls of a rebuild function. Colours are read from the current
 * theme when a widget paints, is shown or has its palette changed, so they follow a theme switch
 * without the widgets being built anew.
 */
#include "hardware_widget_parts.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_hardware_mgr.h"

namespace hardware_widget_parts {

namespace {

constexpr int kBackGlyph = 59006;

class DetailListener final : public IHardwareMgrListener {
 public:
  DetailListener(QWidget* owner, std::function<void()> rebuild) : _owner(owner), _rebuild(std::move(rebuild)) {}
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>&) override {
    // Runs for a change to any record, whichever device it was, and does nothing once the owner is
    // destroyed.
    if (_owner && _rebuild) _rebuild();
  }

 private:
  QPointer<QWidget> _owner;
  std::function<void()> _rebuild;
};

// Paints its text in the theme's colour of its role.
class RoleLabel final : public QObject {
 public:
  // Being a child of the label, this object is deleted with it and needs no other owner.
  RoleLabel(QLabel* label, TextRole role) : QObject(label), _label(label), _role(role) {
    label->installEventFilter(this);
    apply();
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show) apply();
    // The event is only observed; returning false lets the label handle it as usual.
    return false;
  }

 private:
  void apply() {
    const PexaThemeExtension& colors = PexaThemeFunction::theme(_label);
    QPalette palette = _label->palette();
    const QColor color = _role == TextRole::primary ? colors.text1 : colors.text2;
    // setPalette sends another PaletteChange, which comes back through eventFilter. Stopping when
    // the colour already matches ends that loop.
    if (palette.color(QPalette::WindowText) == color) return;
    palette.setColor(QPalette::WindowText, color);
    _label->setPalette(palette);
  }
  QLabel* _label;
  TextRole _role;
};

}  // namespace

QLabel* label(const QString& text, int pixels, QWidget* parent, QFont::Weight weight) {
  auto* widget = new QLabel(text, parent);
  QFont font = widget->font();
  font.setPixelSize(pixels);
  font.setWeight(weight);
  widget->setFont(font);
  return widget;
}

// Call it once per label, since each call adds another filter and none is removed.
void setTextRole(QLabel* label, TextRole role) { new RoleLabel(label, role); }

QWidget* backButton(std::function<void()> onBack, QWidget* parent) {
  PexaIconButton::Options options;
  GlyphIcon::Options icon;
  icon.icon = PexaIconData(kBackGlyph);
  icon.size = 22;
  icon.themeColor = [](const PexaThemeExtension& colors) { return colors.text1; };
  options.icon = new GlyphIcon(icon);
  options.size = 32;
  options.onTap = std::move(onBack);
  auto* button = new PexaIconButton(options, parent);
  button->setObjectName(QStringLiteral("hardwareBackButton"));
  return button;
}

std::shared_ptr<IHardwareMgrListener> rebuildOnDetailChange(QWidget* owner, std::function<void()> rebuild) {
  auto listener = std::make_shared<DetailListener>(owner, std::move(rebuild));
  VNHardwareMgr::share().addWeakListener(listener);
  return listener;
}

void RoundedPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The area outside the rounded corners is left unpainted, so what lies behind the panel shows
  // there.
  path.addRoundedRect(QRectF(rect()), _radius, _radius);
  painter.fillPath(path, PexaThemeFunction::theme(this).bg2);
}

}  // namespace hardware_widget_parts
