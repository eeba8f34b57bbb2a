/*
 * Runs the electric protection page in a window of its own, backed by an in-memory device instead
 * of the network. The command-line entry picks a device and its rules out of the demo seed and
 * hands them to the runner, which installs the fake services, builds the page through the root
 * router and starts the event loop. Timers then play the steps for the wanted state, print a JSON
 * report if asked, and save a picture and quit if a path is given. Steps and report look widgets
 * up when they run, because editors and dialogs exist only after earlier steps.
 */
#include "electric_protection_gallery.h"

#include <QtCore/QCborValue>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "button/pexa_button.h"
#include "cell/pexa_cell.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "dialog/pexa_alert_dialog.h"
#include "electric_cards.h"
#include "electric_protection_services.h"
#include "electric_protection_widget.h"
#include "hardware_setting_parts.h"
#include "kit/kit_animation_controller.h"
#include "kit/kit_text.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "power_protection_widget.h"
#include "protection_dialogs.h"
#include "router_kit_bridge.h"
#include "stack_page/pexa_multi_stack_page.h"
#include "theme_utils.h"
#include "threshold_edit_pages.h"
#include "time_picker/pexa_wheel_scroll_picker.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The position is relative to the window's top left corner, and mapTo needs the window to be an
// ancestor of the widget. A null widget, such as an editor that is not open, gives an empty
// object.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (!widget) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

// The device the page talks to: records as saved, rules by id.
struct GalleryDevice {
  std::optional<PduVdcProtect> vdc;
  std::optional<PduCurrentProtect> cur;
  QList<PduPowerProtect> rules;
};

// Saves one limit and leaves the other as it was: action 1 changes the lower side, any other value
// the upper. The first save starts from the defaults, so saving a lower limit of 180 V keeps the
// default upper limit beside it.
template <typename Record>
void store(std::optional<Record>& saved, const Record& defaults, qint64 action, qint64 hysteresis, bool on,
           qint64 trigger, qint64 value) {
  const Record record = saved.value_or(defaults);
  saved = action == 1 ? record.withLowerLimit(value).withLowerHysteresis(hysteresis).withLowerOn(on).withLowerTriggerType(trigger)
                      : record.withUpperLimit(value).withUpperHysteresis(hysteresis).withUpperOn(on).withUpperTriggerType(trigger);
}

// The functions share ownership of one device, which is how a save shows up in the next load. The
// serial number is ignored, as there is only this device.
ElectricProtectionServices servicesOf(std::shared_ptr<GalleryDevice> device) {
  ElectricProtectionServices services;
  services.getVdcProtection = [device](QString) -> QCoro::Task<PduVdcProtect> {
    // An absent record is answered with the defaults but not stored, so loading alone never
    // creates a record.
    const PduVdcProtect answer = device->vdc.value_or(PduVdcProtect::defaults());
    co_return answer;
  };
  services.getCurrentProtection = [device](QString) -> QCoro::Task<PduCurrentProtect> {
    const PduCurrentProtect answer = device->cur.value_or(PduCurrentProtect::defaults());
    co_return answer;
  };
  services.saveVdcProtection = [device](qint64 action, qint64 hysteresis, bool on, QString, qint64 trigger,
                                        qint64 value) -> QCoro::Task<void> {
    store(device->vdc, PduVdcProtect::defaults(), action, hysteresis, on, trigger, value);
    co_return;
  };
  services.saveCurrentProtection = [device](qint64 action, qint64 hysteresis, bool on, QString, qint64 trigger,
                                            qint64 value) -> QCoro::Task<void> {
    store(device->cur, PduCurrentProtect::defaults(), action, hysteresis, on, trigger, value);
    co_return;
  };
  services.getPowerProtects = [device](QString) -> QCoro::Task<QList<PduPowerProtect>> {
    const QList<PduPowerProtect> answer = device->rules;
    co_return answer;
  };
  services.updatePowerProtect = [device](QString id, qint64 power, QString, qint64 trigger) -> QCoro::Task<void> {
    // Ids are compared as text because the call passes them that way. Only power and trigger type
    // change, and an id without a rule changes nothing.
    for (PduPowerProtect& rule : device->rules) {
      if (QString::number(rule.id) == id) rule = rule.withPower(power).withTriggerType(trigger);
    }
    co_return;
  };
  return services;
}

// Sends the press and release straight to the widget, so it works without real pointer input and
// both have been handled when it returns. A null widget is skipped, which lets callers pass
// whatever they found.
void tap(QWidget* widget) {
  if (!widget) return;
  const QPoint centre = widget->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The button that caused the event is the left one, but none is held any more, as in a real
  // release.
  QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}

// The steps that bring the page to a state, each a moment after the one before.
QList<std::function<void()>> stepsFor(const QString& state, const QPointer<ElectricProtectionWidget>& page) {
  // The controller counts positions among the tabs this device has: voltage is 0 on a device
  // without the current tab and 2 on one with it.
  const auto tab = [page](ElectricProtectTab wanted) {
    return [page, wanted] {
      if (page) page->tabController()->setIndex(int(page->tabTypes().indexOf(wanted)));
    };
  };
  // Only builds the step. The page is checked when the step runs, since the QPointer turns null if
  // the page has gone by then.
  const auto edit = [page](bool vdc, bool lower) {
    return [page, vdc, lower] {
      if (!page) return;
      vdc ? page->_editVdc(lower) : page->_editCur(lower);
    };
  };
  // Looks up the open editor at the moment of use. It does not exist yet while the list of steps
  // is being built, and any other overlay gives null.
  const auto threshold = [page]() -> ElectricProtectThresholdEditPage* {
    return page ? qobject_cast<ElectricProtectThresholdEditPage*>(page->openOverlay()) : nullptr;
  };
  const auto trigger = [threshold] {
    if (auto* editor = threshold()) tap(editor->triggerCell()->cell());
  };
  const auto pickPowerOff = [page] {
    if (!page) return;
    // The whole window is searched because the dialog is shown by the root router, not inside the
    // page. The match is on the English title, so this step finds nothing in another language.
    for (auto* option : page->window()->findChildren<ElectricProtectTriggerOption*>()) {
      if (option->isVisible() && option->title() == u"Power off"_s) tap(option);
    }
  };
  const auto editRule = [page] {
    // The rules arrive asynchronously, so the list may be missing or still empty; the step then
    // does nothing.
    if (!page || !page->powerList() || page->powerList()->cells().isEmpty()) return;
    tap(page->powerList()->cells().first());
  };
  const auto power = [page]() -> PowerProtectEditWidget* {
    return page ? qobject_cast<PowerProtectEditWidget*>(page->openOverlay()) : nullptr;
  };
  // These states differ only in the device that was passed in, so the page is left as it opened.
  if (state == u"pdu"_s || state == u"strip"_s || state == u"empty"_s) return {};
  if (state == u"pduPower"_s) return {tab(ElectricProtectTab::power)};
  if (state == u"stripCurrent"_s) return {tab(ElectricProtectTab::current)};
  if (state == u"stripVoltage"_s) return {tab(ElectricProtectTab::voltage)};
  if (state == u"editLowerVdc"_s || state == u"range"_s) {
    QList<std::function<void()>> steps{tab(ElectricProtectTab::voltage), edit(true, true)};
    // Same path as the lower voltage editor, followed by a tap on save with the values it opened
    // with.
    if (state == u"range"_s) {
      steps << [threshold] {
        if (auto* editor = threshold()) tap(editor->saveLink());
      };
    }
    return steps;
  }
  if (state == u"editUpperVdc"_s) return {tab(ElectricProtectTab::voltage), edit(true, false)};
  if (state == u"editLowerCur"_s) return {tab(ElectricProtectTab::current), edit(false, true)};
  if (state == u"editUpperCur"_s) return {tab(ElectricProtectTab::current), edit(false, false)};
  if (state == u"trigger"_s) return {tab(ElectricProtectTab::voltage), edit(true, true), trigger};
  if (state == u"confirmVdc"_s) {
    // The order matters: the editor must be open before its trigger row can be tapped, the dialog
    // must be up before "Power off" can be picked, and the pick must be in the editor before
    // saving.
    return {tab(ElectricProtectTab::voltage), edit(true, true), trigger, pickPowerOff, [threshold] {
              if (auto* editor = threshold()) tap(editor->saveLink());
            }};
  }
  if (state == u"powerEdit"_s) return {tab(ElectricProtectTab::power), editRule};
  if (state == u"confirmPower"_s) {
    // No trigger is picked on the way, so the save uses the one the first rule already has.
    return {tab(ElectricProtectTab::power), editRule, [power] {
              if (auto* editor = power()) tap(editor->saveLink());
            }};
  }
  if (state == u"midSlide"_s) {
    return {tab(ElectricProtectTab::voltage), edit(true, false), [page] {
              // Held half way in, so the picture shows the page under the editor.
              if (page) page->stackPageController()->setValue(0.5);
            }};
  }
  return {};
}

// Collects what can be seen at this moment into one JSON object. A page that is gone leaves the
// page fields out, while the texts and dialog texts are still written.
void printReport(QWidget* window, ElectricProtectionWidget* page) {
  QJsonObject report;
  QJsonArray texts;
  if (page) {
    report.insert(u"page"_s, areaOf(page, window));
    QWidget* overlay = page->openOverlay();
    report.insert(u"stacked"_s, areaOf(overlay, window));
    if (page->stackPage()) report.insert(u"stackedLeft"_s, page->stackPage()->stackedGeometry().left());
    // With an editor open only its texts are read, so those of the page beneath do not mix in.
    QWidget* reading = overlay ? overlay : page;
    for (QWidget* widget : reading->findChildren<QWidget*>()) {
      // Texts under a hidden parent, such as an unselected tab, are skipped.
      if (!widget->isVisibleTo(window)) continue;
      if (auto* text = qobject_cast<vn::kit::KitText*>(widget)) texts.append(text->options().text);
      if (auto* title = qobject_cast<PexaSmartTooltipText*>(widget)) texts.append(title->options().text);
      if (auto* header = qobject_cast<ElectricProtectionHeaderTab*>(widget)) texts.append(header->title());
      if (auto* cell = qobject_cast<PowerProtectCell*>(widget)) texts.append(cell->accessibleName());
    }
    QJsonArray tabs;
    for (ElectricProtectionHeaderTab* header : page->headerTabs()) {
      tabs.append(QJsonObject{{u"title"_s, header->title()}, {u"selected"_s, header->isSelected()}});
    }
    report.insert(u"tabs"_s, tabs);
    if (page->powerList() && page->powerList()->isVisibleTo(window)) {
      report.insert(u"powerList"_s, areaOf(page->powerList(), window));
    }
    if (auto* threshold = qobject_cast<ElectricProtectThresholdEditPage*>(overlay)) {
      report.insert(u"wheel"_s, areaOf(threshold->picker(), window));
      report.insert(u"firstRow"_s, threshold->picker()->rowText(0));
      // Rows count from 0, so a wheel of 15 rows has its last at 14.
      report.insert(u"lastRow"_s, threshold->picker()->rowText(threshold->wheel().rowCount() - 1));
      report.insert(u"notice"_s, threshold->noticeText());
    }
    if (auto* power = qobject_cast<PowerProtectEditWidget*>(overlay)) {
      report.insert(u"wheel"_s, areaOf(power->picker(), window));
      report.insert(u"notice"_s, power->noticeText());
    }
  }
  report.insert(u"texts"_s, texts);
  QJsonArray dialogTexts;
  // Dialogs are searched from the window since they are not children of the page.
  for (auto* shown : window->findChildren<PexaAlertDialog*>()) {
    if (!shown->isVisible()) continue;
    // Inserting replaces an earlier entry, so with several dialogs visible the area is that of the
    // last one found, while their texts are all gathered.
    report.insert(u"dialog"_s, areaOf(shown->card(), window));
    for (auto* text : shown->findChildren<vn::kit::KitText*>()) dialogTexts.append(text->options().text);
    for (auto* button : shown->findChildren<PexaButton*>()) dialogTexts.append(button->options().text);
    for (auto* option : shown->findChildren<ElectricProtectTriggerOption*>()) {
      dialogTexts.append(option->title());
      if (option->isSelected()) report.insert(u"selectedOption"_s, option->title());
    }
  }
  report.insert(u"dialogTexts"_s, dialogTexts);
  std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
  // The program keeps running after the report, so the line is flushed for a reader on a pipe to
  // get it at once.
  std::fflush(stdout);
}

}  // namespace

int runElectricProtectionGallery(const ElectricProtectionGalleryOptions& options) {
  auto device = std::make_shared<GalleryDevice>();
  device->rules = options.rules;
  // Values equal to the defaults leave the record empty. Loads answer the same either way, and the
  // device counts as never saved.
  if (options.vdc != PduVdcProtect::defaults()) device->vdc = options.vdc;
  if (options.cur != PduCurrentProtect::defaults()) device->cur = options.cur;
  // Put in place before the page is built and kept until the event loop ends, so that the page's
  // loads and later saves reach the in-memory device.
  ElectricProtectionServicesScope scope(servicesOf(device));

  QWidget window;
  window.setWindowTitle(u"vn-electric-protection-scene"_s);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                options.dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, options.dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xFF, 0xFF, 0xFF));
  window.setPalette(palette);
  window.resize(560, 760);
  RouterKitBridge::install();
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  QPointer<ElectricProtectionWidget> page;
  const std::shared_ptr<WakeupDeviceItem> record = options.device;
  // A page that is not stacked is opened as a pushed one.
  const bool pushed = !options.stacked;
  auto* delegate = new PexaRouterDelegate(
      {std::make_shared<PexaMaterialPage>(
          [&page, record, pushed](QWidget* parent) -> QWidget* {
            auto* box = new QWidget(parent);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            // Stored in the outer QPointer, which is how the timers below get at a page that the
            // router creates.
            page = new ElectricProtectionWidget({.device = record, .onBack = [] {}, .isPushed = pushed}, box);
            // The page takes 360 of the window's 560 pixels and the stretch keeps the rest empty
            // at its right.
            page->setFixedWidth(360);
            row->addWidget(page);
            row->addStretch(1);
            return box;
          },
          u"/hardware"_s)},
      u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  PexaRootRouter::install(&window, delegate);
  window.show();

  // The page exists once the router has built its first page.
  QTimer::singleShot(400, &window, [&window, &page, options] {
    const QList<std::function<void()>> steps = stepsFor(options.state, page);
    // Steps run 500 ms apart so that each editor or dialog can open before the next tap. Three
    // steps start at 0, 500 and 1000 and leave this at 1500, so the report comes at 1800 and the
    // picture at 2100.
    int at = 0;
    for (const auto& step : steps) {
      QTimer::singleShot(at, &window, step);
      at += 500;
    }
    if (options.report) {
      QTimer::singleShot(at + 300, &window, [&window, &page] { printReport(&window, page); });
    }
    if (!options.shot.isEmpty()) {
      // The picture comes 300 ms after the report, so quitting does not cut the report off.
      // Without a path no timer ends the program and it runs on until closed.
      QTimer::singleShot(at + 600, &window, [&window, shot = options.shot] {
        window.grab().save(shot);
        QCoreApplication::quit();
      });
    }
  });
  return QApplication::exec();
}

// Gives -1 when another page is asked for, so the caller can try its other pages, 2 after printing
// an error for bad input, and otherwise the event loop's exit code.
int runElectricProtectionGalleryPage(const QStringList& arguments, const QString& seedPath) {
  const qsizetype pageAt = arguments.indexOf(u"--page"_s);
  // value() gives an empty string past the end, so a trailing "--page" without a name also counts
  // as another page.
  if (pageAt < 0 || arguments.value(pageAt + 1) != u"electric-protection"_s) return -1;
  const QString sn = arguments.value(arguments.indexOf(u"--sn"_s) + 1);
  // Without "--sn" indexOf gives -1 and the line above reads argument 0, so the flag itself has to
  // be checked as well as the text.
  if (!arguments.contains(u"--sn"_s) || sn.isEmpty()) {
    std::fprintf(stderr, "--page electric-protection needs --sn <serial number>\n");
    return 2;
  }
  QFile file(seedPath);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "the demo seed cannot be read\n");
    return 2;
  }
  ElectricProtectionGalleryOptions options;
  // A seed that is not valid JSON gives an empty array here and ends in the "no device" error
  // below.
  for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).object().value(u"hardware"_s).toArray()) {
    const QJsonObject seeded = entry.toObject();
    if (seeded.value(u"sn"_s).toString() != sn) continue;
    options.device = std::make_shared<WakeupDeviceItem>(WakeupDeviceItem::fromJson(QCborValue::fromJsonValue(seeded)));
    // The rules are read separately because the in-memory device answers from its own list, not
    // from the device record.
    for (const QJsonValue& rule : seeded.value(u"power_protects"_s).toArray()) {
      options.rules.append(PduPowerProtect::fromJson(QCborValue::fromJsonValue(rule).toMap()));
    }
  }
  if (!options.device) {
    std::fprintf(stderr, "no device %s in the demo seed\n", qPrintable(sn));
    return 2;
  }
  options.stacked = arguments.contains(u"--stacked"_s);
  // The theme is a bare word anywhere in the arguments; without "dark" the page is light.
  options.dark = arguments.contains(u"dark"_s);
  // An unset variable gives an empty path, which leaves the window open for use by hand.
  options.shot = qEnvironmentVariable("VN_GALLERY_SHOT");
  return runElectricProtectionGallery(options);
}
