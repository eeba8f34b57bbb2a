/*
 * Builds the light and dark theme choice of the settings, each choice a painted preview above a
 * radio. A tap on either part ends in select(), which reports the choice, writes it to the local
 * service, and then updates the radios, the sub-windows and the main window in that order.
 * _selected holds the name of the chosen mode and is the one source the radios are redrawn from,
 * through refresh(). Outside effects go through the Services slots, which may be left empty except
 * that a filled setConfigToService can stop the switch. ThemeSetupWidget wraps the same block in a
 * titled settings section.
 */
#include "theme_change_widget.h"

#include <QtCore/QCborValue>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "checkbox/pexa_radio.h"
#include "l10n.h"
#include "setup_section_widget.h"
#include "pexa_theme_function.h"
#include "service_config_file.h"
#include "sub_window_utils.h"
#include "theme_config.h"
#include "toast/pexa_toast.h"
#include "track_log.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A small picture of a settings window in the mode's colours: a title band, a side column and
// a few text lines, with rounded corners of 6.
class ThemePreview final : public QWidget {
 public:
  ThemePreview(PexaThemeMode mode, int width, int height, QWidget* parent) : QWidget(parent), _dark(mode == PexaThemeMode::dark) {
    setFixedSize(width, height);
    setCursor(Qt::PointingHandCursor);
  }
  std::function<void()> onTap;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor page = _dark ? QColor(0x1E, 0x1F, 0x22) : QColor(0xFF, 0xFF, 0xFF);
    const QColor side = _dark ? QColor(0x2A, 0x2B, 0x30) : QColor(0xF2, 0xF3, 0xF5);
    const QColor line = _dark ? QColor(0x4E, 0x50, 0x57) : QColor(0xD9, 0xDB, 0xE0);
    // Insetting by half a pixel puts the centre of the 1-wide outline on pixel centres, so all of
    // it falls inside the widget and stays sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(box, 6, 6);
    // The fills below are plain rectangles; this clip is what gives them the rounded corners.
    painter.setClipPath(clip);
    painter.fillRect(rect(), page);
    const qreal sideWidth = width() * 0.28;
    painter.fillRect(QRectF(0, 0, sideWidth, height()), side);
    // Painted after the side column, so the band covers the column's top and runs across the full
    // width.
    painter.fillRect(QRectF(0, 0, width(), height() * 0.14), _dark ? QColor(0x16, 0x17, 0x19) : QColor(0xE8, 0xEA, 0xEE));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x37, 0x73, 0xF5));
    painter.drawRoundedRect(QRectF(6, height() * 0.24, sideWidth - 12, height() * 0.09), 2, 2);
    painter.setBrush(line);
    for (int row = 0; row < 4; ++row) {
      // At a height of 100 the four lines start at 26, 42, 58 and 74 and are 7 high, so the last
      // one ends at 81. Odd rows get 70 percent of the width, which makes them look like text of
      // uneven length.
      const qreal y = height() * (0.26 + row * 0.16);
      painter.drawRoundedRect(QRectF(sideWidth + 10, y, (width() - sideWidth - 20) * (row % 2 == 0 ? 1.0 : 0.7), height() * 0.07), 2, 2);
    }
    // The outline lies on the clip's own edge, so with the clip still on its outer half would be
    // cut away.
    painter.setClipping(false);
    painter.setPen(QPen(line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 6, 6);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Reacts on release and only inside the picture, so a press that is dragged off before letting
    // go chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
  }

 private:
  bool _dark;
};

}  // namespace

ThemeChangeWidget::Services ThemeChangeWidget::Services::defaults() {
  Services services;
  services.sendToSubWindows = [](const QCborMap& payload, const QString& method) {
    SubWindowUtils::sendInfoToSubWindow(payload, method);
  };
  services.applyTheme = [](PexaThemeMode mode, const QWidget* context) {
    // The switch is a coroutine that is started and not awaited: the call returns without its bool
    // result, and the switch may finish later.
    QCoro::Task<bool> switching = mode == PexaThemeMode::dark ? PexaThemeFunction::setDark(context)
                                                              : PexaThemeFunction::setLight(context);
    Q_UNUSED(switching);
  };
  services.setConfigToService = [](const QString& key, const QString& section, const QString& value) {
    return ::setConfigToService(key, section, value);
  };
  services.showToast = [](QWidget* context, const QString& text) { PexaToast::showToast(context, text); };
  services.track = [](const QString& page, const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = page;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  return services;
}

QList<ThemeSetupItemData> ThemeChangeWidget::items() {
  const auto previewOf = [](PexaThemeMode mode) {
    // The colour argument is ignored because the picture has fixed colours per mode. The width
    // follows the height at 3:2, so 100 gives 150 by 100.
    return [mode](const QColor&, int height, QWidget* parent) -> QWidget* {
      return new ThemePreview(mode, height * 3 / 2, height, parent);
    };
  };
  // The constructor lays the choices out in this order, and radios() and previews() return them in
  // it too.
  return {
      {PexaThemeMode::light, previewOf(PexaThemeMode::light), [](const AppLocalizations& l) { return l.themeLight(); }},
      {PexaThemeMode::dark, previewOf(PexaThemeMode::dark), [](const AppLocalizations& l) { return l.themeDark(); }},
  };
}

ThemeChangeWidget::ThemeChangeWidget(bool app, Services services, QWidget* parent)
    : QWidget(parent), _app(app), _services(std::move(services)),
      _selected(PexaThemeModes::modeName(PexaThemeConfig::currentThemeMode())) {
  // The selected mode was read from the theme configuration once, in the initialiser list. Later
  // changes reach _selected only through select().
  setObjectName(u"themeChangeWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(_app ? 0 : 24);
  // In the app form one stretch goes before the first choice and one after each choice, which
  // spreads them evenly over the row. The settings form has a fixed gap of 24 and a single stretch
  // at the end, so the choices stay on the left.
  if (_app) row->addStretch(1);
  const int previewHeight = _app ? 82 : 100;
  for (const ThemeSetupItemData& item : items()) {
    const PexaThemeMode mode = item.mode;
    auto* choice = new QWidget(this);
    auto* column = new QVBoxLayout(choice);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The cast is unchecked and holds because the builders in items() return a ThemePreview. An
    // item with another kind of preview would need this line changed first.
    auto* preview = static_cast<ThemePreview*>(item.preview(palette().color(QPalette::WindowText), previewHeight, choice));
    // The 3:2 rule would make an 82-high preview 123 wide; the app form widens it to 136.
    if (_app) preview->setFixedSize(136, 82);
    preview->onTap = [this, mode] { select(mode); };
    column->addWidget(preview);
    auto* label = new QLabel(item.label(texts));
    label->setContentsMargins(4, 0, 0, 0);
    PexaRadio::Options radio;
    radio.value = PexaThemeModes::modeName(mode);
    radio.groupValue = _selected;
    // The radio calls the same select() as the picture above it, so both ways of choosing follow
    // one path.
    radio.onChanged = [this, mode] { select(mode); };
    radio.child = label;
    auto* mark = new PexaRadio(std::move(radio), choice);
    column->addWidget(mark);
    _previews << preview;
    _radios << mark;
    row->addWidget(choice);
    if (_app) row->addStretch(1);
  }
  if (!_app) row->addStretch(1);
}

void ThemeChangeWidget::select(PexaThemeMode mode) {
  const QString value = PexaThemeModes::modeName(mode);
  // Choosing the theme already in force stops here, before anything is tracked or written.
  if (value == _selected) return;
  const bool dark = mode == PexaThemeMode::dark;
  // Tracked before the write, so a choice the service then refuses is counted as well.
  if (_services.track) _services.track(u"设置_常规"_s, u"背景主题"_s, dark ? u"暗黑模式"_s : u"明亮模式"_s);
  // The service's copy is written first: a refused choice changes nothing, so the radios keep
  // showing the theme that is in force.
  if (_services.setConfigToService && !_services.setConfigToService(u"res"_s, u"base"_s, dark ? u"0"_s : u"1"_s)) {
    const AppLocalizations& texts = getLocalizations(this);
    if (_services.showToast) {
      _services.showToast(this, texts.settingNotSaved(texts.themeTitle()));
    }
    // _selected is still the old value here, so this sets the radios back to it after the tap.
    refresh();
    return;
  }
  // From here on the choice counts as taken. The remaining steps return nothing that could undo
  // it.
  _selected = value;
  refresh();
  // Sub-windows follow before the main window switches.
  if (_services.sendToSubWindows) {
    QCborMap payload;
    payload.insert(u"themeMode"_s, value);
    _services.sendToSubWindows(payload, u"changeThemeMode"_s);
  }
  if (_services.applyTheme) _services.applyTheme(mode, this);
}

// Copies each radio's options and changes only the group value, so the label and the callback set
// in the constructor survive.
void ThemeChangeWidget::refresh() {
  for (PexaRadio* radio : std::as_const(_radios)) {
    PexaRadio::Options options = radio->options();
    options.groupValue = _selected;
    radio->setOptions(std::move(options));
  }
}

ThemeSetupWidget::ThemeSetupWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"themeSetupWidget"_s);
  _block = new ThemeChangeWidget(false, ThemeChangeWidget::Services::defaults());
  // Two previews of 150 and the gap of 24 take 324, which fits within this limit.
  _block->setMaximumWidth(360);
  SetupSectionWidget::Options section;
  section.title = getLocalizations(parent).themeTitle();
  section.child = _block;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new SetupSectionWidget(std::move(section), this));
}
