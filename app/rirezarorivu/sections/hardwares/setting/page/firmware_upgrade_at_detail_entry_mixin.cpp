#include "firmware_upgrade_at_detail_entry_mixin.h"

#include <QtCore/QVariant>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "detail_stack_page_mixin.h"
#include "firmware_upgrade_entry_prompt_store.h"
#include "firmware_upgrade_widget.h"
#include "global.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_item_utils.h"
#include "hardware_setting_loaders.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "router_dialog.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"
#include "window_exchange_event.h"

using namespace Qt::Literals::StringLiterals;

// ---- FirmwareUpgradeConfirmBody ----

FirmwareUpgradeConfirmBody::FirmwareUpgradeConfirmBody(const QString& body, const QString& hint, int windowHeight,
                                                       QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"firmwareUpgradeConfirmBody"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto text = [](const QString& value, std::optional<PexaThemeExtension::Role> role) {
    vn::kit::KitText::Options options;
    options.text = value;
    options.style = vn::kit::KitTextLook{.size = 14, .color = std::nullopt, .weight = QFont::Normal, .height = 1.5};
    options.colorRole = role;
    auto* label = new vn::kit::KitText(options);
    label->setAccessibleName(value);
    return label;
  };
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(u"firmwareUpgradeConfirmNotes"_s);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(text(body, &PexaThemeExtension::text2));
  // On the dialog's own card, without a box of its own.
  scroll->viewport()->setAutoFillBackground(false);
  scroll->widget()->setAutoFillBackground(false);
  scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
  scroll->setMaximumHeight(int(windowHeight * 0.4));
  scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  column->addWidget(scroll);
  column->addWidget(text(hint, &PexaThemeExtension::danger));
}

// ---- the dialog ----

QCoro::Task<bool> showFirmwareUpgradeConfirmDialog(QWidget* context, std::shared_ptr<WakeupDeviceItem> device,
                                                   PlugUpgradeInfo info) {
  const AppLocalizations& texts = getLocalizations(context);
  const bool multi = device && WakeupDeviceItemExtension::isMultiOutletHardware(*device);
  const QString description = info.description.trimmed();
  const QString body = !description.isEmpty() ? description
                       : multi                ? texts.hwFirmwareUpgradeDialogBodyDefaultPowerStrip()
                                              : texts.hwFirmwareUpgradeDialogBodyDefaultSocket();
  const QString hint = multi ? texts.hwFirmwareUpgradeDialogHintPowerStrip() : texts.hwFirmwareUpgradeDialogHintSocket();

  // A layout switch while the dialog is open closes it as declined.
  auto closedByLayout = std::make_shared<bool>(false);
  auto dialogBox = std::make_shared<QPointer<QWidget>>();
  auto noted = std::make_shared<bool>(Global::isLandscape());
  auto* watcher = new QObject;
  windowExBus().listen(watcher, [closedByLayout, dialogBox, noted, watcher](const WindowExchangeEvent& event) {
    const bool changed = event.isLandscape != *noted;
    *noted = event.isLandscape;
    if (!changed || *closedByLayout) return;
    *closedByLayout = true;
    if (*dialogBox) PexaRouter::pop(dialogBox->data(), false, false);
    watcher->deleteLater();
  });

  RouterDialog::ModalDialogOptions dialog;
  dialog.title = texts.hwFirmwareUpgradeDialogTitle();
  // Without a parent: the dialog takes it over.
  dialog.bodyWidget = new FirmwareUpgradeConfirmBody(body, hint, context && context->window() ? context->window()->height() : 800);
  dialog.showCloseButton = false;
  dialog.barrierDismissible = false;
  dialog.cancelText = texts.i_know();
  dialog.sureText = texts.hwFirmwareUpgradeDialogUpgrade();
  dialog.onBuilt = [dialogBox](QWidget* box) { *dialogBox = box; };
  dialog.cancelCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, false);
  };
  dialog.sureCallback = [](QWidget* box) {
    if (box) PexaRouter::pop(box, false, true);
  };
  QVariant answer;
  try {
    QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(context, std::move(dialog));
    answer = co_await std::move(showing);
  } catch (...) {
    delete watcher;
    throw;
  }
  if (!*closedByLayout) delete watcher;
  const QString sn = device ? device->sn : QString();
  QCoro::Task<void> recording = FirmwareUpgradeEntryPromptStore::recordDismissKnownForOffer(sn, info);
  co_await std::move(recording);
  co_return !*closedByLayout && answer.toBool();
}

// ---- FirmwareUpgradeAtDetailEntryMixin ----

QCoro::Task<> FirmwareUpgradeAtDetailEntryMixin::maybeOfferFirmwareUpgradeAtEntry(Entry entry) {
  const QPointer<QWidget> page(offerPage());
  std::shared_ptr<WakeupDeviceItem> device = entry.device;
  if (!page || !device || !HardwareItemUtils::isOnline(device) || _firmwareOffered) co_return;
  _firmwareOffered = true;
  if (device->sn.isEmpty() || !device->isEnable) co_return;
  const QString sn = device->sn;
  QCoro::Task<std::optional<PlugUpgradeInfo>> loading = HardwareSettingLoaders::loadUpgradeInfo(sn);
  const std::optional<PlugUpgradeInfo> info = co_await std::move(loading);
  if (!page || !info) co_return;
  // The badge, and the offer left for the settings page, which then does not fetch it again.
  if (HardwareFirmwareUpgradeViewModel* model = HardwareFirmwareUpgradeViewModel::findAbove(page)) {
    model->applyPlugUpgradePrefetch(device, *info);
  }
  if (!info->hasActionableFirmwareUpgrade()) co_return;
  QCoro::Task<bool> suppressed = FirmwareUpgradeEntryPromptStore::shouldSuppressDetailEntryPrompt(sn, *info);
  const bool known = co_await std::move(suppressed);
  if (!page || known) co_return;
  bool accepted = false;
  try {
    QCoro::Task<bool> asking = showFirmwareUpgradeConfirmDialog(page, device, *info);
    accepted = co_await std::move(asking);
  } catch (const std::exception&) {
    co_return;
  }
  if (!page) co_return;
  if (!accepted) {
    // A forced offer declined leaves the detail page.
    if (info->isForce && entry.detailBack) entry.detailBack();
    co_return;
  }
  _entryUpgradeInfo = info;
  rebuildForEntryInfo();
  if (entry.isPortrait) {
    auto back = [this, page] {
      if (!page) return;
      clearEntryFirmwareUpgradeInfo();
      PortraitRoutePopMixin::popPortraitSubRoute(page);
    };
    auto* firmware = new FirmwareUpgradeWidget(device, back, info);
    firmware->setProperty("identityKey", QString(u"firmware-upgrade-"_s + sn));
    HardwareFirmwareUpgradeViewModel::inheritFor(firmware, HardwareFirmwareUpgradeViewModel::findAbove(page));
    QCoro::Task<QVariant> opening =
        DetailSubPageOpenMixin::openDetailSubPage(page, firmware, true, u"hardwareFirmwareUpgrade"_s, {});
    co_await std::move(opening);
    co_return;
  }
  if (entry.openStackedFirmware) entry.openStackedFirmware();
}

void FirmwareUpgradeAtDetailEntryMixin::clearEntryFirmwareUpgradeInfo() {
  if (!offerPage()) return;
  _entryUpgradeInfo.reset();
  rebuildForEntryInfo();
}

QWidget* FirmwareUpgradeAtDetailEntryMixin::buildEntryFirmwarePage(std::shared_ptr<WakeupDeviceItem> device,
                                                                  std::function<void()> hide) {
  const QPointer<QWidget> alive(offerPage());
  auto leave = [this, alive, hide = std::move(hide)] {
    if (!alive) return;
    clearEntryFirmwareUpgradeInfo();
    if (hide) hide();
  };
  const QString id = device && !device->sn.isEmpty() ? device->sn : QString::number(device ? device->deviceId : 0);
  auto* page = new FirmwareUpgradeWidget(std::move(device), leave, _entryUpgradeInfo);
  page->setProperty("identityKey", QString(u"firmware-upgrade-"_s + id));
  return page;
}

void FirmwareUpgradeAtDetailEntryMixin::resetFirmwareUpgradeEntryState() {
  _firmwareOffered = false;
  _entryUpgradeInfo.reset();
}
