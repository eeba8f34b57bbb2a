#include "remote_tpl_pages.h"

#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <optional>
#include <utility>

#include "app_localizations.h"
#include "l10n.h"
#include "rd_setting_enums.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Row = RemoteTplItemWidget::Options;
using T = AppLocalizations;

constexpr int kRowSpacing = 8;

template <typename E>
QList<PexaSelectInputTypeModel> enumOptions(const QList<E>& members, const std::function<QString(E)>& label,
                                            std::optional<E> selected) {
  QList<PexaSelectInputTypeModel> options;
  for (const E member : members) {
    PexaSelectInputTypeModel option;
    option.value = enumName(member);
    option.label = label(member);
    option.isDefault = selected == member;
    options.append(option);
  }
  return options;
}

// The member whose name is `value`; the choices only offer names of members.
template <typename E>
std::optional<E> byName(const QString& value) {
  for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
    if (QString::fromUtf16(EnumNames<E>::names[i]) == value) return static_cast<E>(i);
  }
  return std::nullopt;
}

Row checkboxRow(std::function<QString(const T&)> title, std::optional<bool> value, std::function<void(bool)> onChanged) {
  Row row;
  row.type = RemoteTplItemType::checkbox;
  row.titleBuilder = std::move(title);
  row.value = value;
  row.onChanged = std::move(onChanged);
  return row;
}

template <typename E>
Row selectRow(std::function<QString(const T&)> title, QList<PexaSelectInputTypeModel> options,
           std::function<void(E)> choose) {
  Row row;
  row.type = RemoteTplItemType::select;
  row.titleBuilder = std::move(title);
  row.options = std::move(options);
  row.onSelect = [choose = std::move(choose)](const QString& value) {
    if (const std::optional<E> member = byName<E>(value)) choose(*member);
  };
  return row;
}

QString rotationLabel(BoxRotation rotation) {
  switch (rotation) {
    case BoxRotation::zero: return u"0°"_s;
    case BoxRotation::ninety: return u"90°"_s;
    case BoxRotation::oneEighty: return u"180°"_s;
    case BoxRotation::twoSeventy: return u"270°"_s;
  }
  return {};
}

}  // namespace

RemoteTplPage::RemoteTplPage(RemoteTplViewModel* viewModel, QWidget* parent) : QWidget(parent), _viewModel(viewModel) {
  _layout = new QVBoxLayout(this);
  // Room on the right for the scroll bar of the long desktop page.
  _layout->setContentsMargins(16, 16, 12, 16);
  _layout->setSpacing(kRowSpacing);
  _layout->addStretch(1);
  if (viewModel) connect(viewModel, &RemoteTplViewModel::configChanged, this, &RemoteTplPage::rebuild);
}

void RemoteTplPage::rebuild() {
  if (!_viewModel) return;
  // A row may be rebuilt from inside its own handler: it goes once that handler has returned.
  for (RemoteTplItemWidget* old : std::as_const(_rows)) {
    old->hide();
    _layout->removeWidget(old);
    old->deleteLater();
  }
  _rows.clear();
  const std::shared_ptr<const RemoteTemplateModuleConfig> config = _viewModel->config();
  int index = 0;
  for (Row& options : rowOptions(*config)) {
    auto* row = new RemoteTplItemWidget(std::move(options), this);
    _layout->insertWidget(index++, row);
    _rows.append(row);
  }
}

RemoteTplDesktopWidget::RemoteTplDesktopWidget(RemoteTplViewModel* viewModel, QWidget* parent)
    : RemoteTplPage(viewModel, parent) {
  rebuild();
}

QList<Row> RemoteTplDesktopWidget::rowOptions(const RemoteTemplateModuleConfig& c) {
  const QPointer<RemoteTplViewModel> vm(viewModel());
  auto call = [vm](auto method) {
    return [vm, method](auto value) {
      if (vm) ((*vm).*method)(value);
    };
  };
  const AppLocalizations& texts = getLocalizations(this);
  QList<Row> rows;
  rows << checkboxRow(&T::rdMenuScreenModeSplit, c.splitScreenEnable, call(&RemoteTplViewModel::switchSplitScreenEnable));
  rows << checkboxRow(&T::remoteTplControlFullScreen, c.isFullScreen, call(&RemoteTplViewModel::switchIsFullScreen));
  rows << checkboxRow(&T::remoteTplRemoteScreenFlowRemotedMouse, c.enableScreenFlowRemotedMouse,
                   call(&RemoteTplViewModel::switchScreenFlowRemoteMouse));
  rows << selectRow<DesktopResolutionType>(
      &T::remoteScreenSize,
      enumOptions<DesktopResolutionType>(
          {DesktopResolutionType::origin, DesktopResolutionType::auto_},
          [&texts](DesktopResolutionType t) {
            return t == DesktopResolutionType::origin ? texts.rdMenuOrigin() : texts.rdMenuAuto();
          },
          c.fitMode),
      call(&RemoteTplViewModel::switchFitMode));
  // Taken once, when the page is built.
  const QString performanceTitle = texts.remotePerformanceMode();
  Row performance = selectRow<PerformanceMode>(
      {}, enumOptions<PerformanceMode>(performanceModeList(), &performanceModeLabel, c.performanceMode),
      [vm](PerformanceMode mode) {
        if (vm) vm->switchPerformanceMode(mode, true);
      });
  performance.titleBuilder = nullptr;
  performance.title = performanceTitle;
  rows << performance;
  rows << selectRow<Clarity>(&T::remotePerformanceModeQuality,
                          enumOptions<Clarity>(clarityList(), [](Clarity v) { return clarityLabel(v); }, c.clarity),
                          call(&RemoteTplViewModel::switchClarity));
  rows << selectRow<FPSType>(&T::remoteFps, enumOptions<FPSType>(fpsTypeList(), &fpsLabel, c.fps),
                          call(&RemoteTplViewModel::switchFps));
  rows << checkboxRow(&T::rdMenuFpsLock, c.fpsLock, call(&RemoteTplViewModel::switchFpsLock));
  rows << selectRow<DesktopMode>(&T::rdMenuDesktopAlgorithm,
                              enumOptions<DesktopMode>(desktopModeList(), &desktopModeNameSelf, c.desktopMode),
                              call(&RemoteTplViewModel::switchDesktopMode));
  rows << selectRow<RenderMode>(&T::remoteRenderMode,
                             enumOptions<RenderMode>(renderModeList(), &renderModeLabel, c.renderMode),
                             call(&RemoteTplViewModel::switchRenderMode));
  rows << checkboxRow(&T::rdMenuHwDecode, c.enableHardDecode, call(&RemoteTplViewModel::switchEnableHardDecode));
  rows << checkboxRow(&T::rdMenuDesktopBackground, c.enableDesktopBackground,
                   call(&RemoteTplViewModel::switchEnableDesktopBackground));

  Row resolution;
  resolution.type = RemoteTplItemType::select;
  resolution.titleBuilder = &T::rdMenuResolution;
  PexaSelectInputTypeModel follow;
  follow.value = u"1"_s;
  follow.label = texts.rdMenuResolutionWithControl();
  follow.isDefault = c.resolutionWithControl == 1;
  PexaSelectInputTypeModel keep;
  keep.value = u"0"_s;
  keep.label = texts.rdMenuResolutionWithRemote();
  keep.isDefault = c.resolutionWithControl == 0;
  resolution.options = {follow, keep};
  resolution.onSelect = [vm](const QString& value) {
    bool ok = false;
    const int number = value.toInt(&ok);
    if (vm && ok) vm->switchResolution(number);
  };
  rows << resolution;

  Row screen = selectRow<BoxRotation>(&T::rotateScreen,
                                   enumOptions<BoxRotation>(boxRotationList(), &rotationLabel, c.screenRotation),
                                   call(&RemoteTplViewModel::switchScreenRotate));
  screen.help = texts.rotateScreenTplTips();
  rows << screen;
  Row mouse = selectRow<BoxRotation>(&T::rotateMouse,
                                  enumOptions<BoxRotation>(boxRotationList(), &rotationLabel, c.mouseRotation),
                                  call(&RemoteTplViewModel::switchMouseRotate));
  mouse.help = texts.rotateScreenTplTips();
  mouse.menuAbove = true;
  rows << mouse;
  return rows;
}

RemoteTplKeyMouseWidget::RemoteTplKeyMouseWidget(RemoteTplViewModel* viewModel, QWidget* parent)
    : RemoteTplPage(viewModel, parent) {
  rebuild();
}

QList<Row> RemoteTplKeyMouseWidget::rowOptions(const RemoteTemplateModuleConfig& c) {
  const QPointer<RemoteTplViewModel> vm(viewModel());
  auto call = [vm](void (RemoteTplViewModel::*method)(bool)) {
    return [vm, method](bool on) {
      if (vm) ((*vm).*method)(on);
    };
  };
  return {checkboxRow(&T::rdMenuControlledEndMouse, c.remoteMouse, call(&RemoteTplViewModel::switchRemoteMouse)),
          checkboxRow(&T::rdMenuGameMouse, c.gameMouse, call(&RemoteTplViewModel::switchGameMouse)),
          checkboxRow(&T::rdMenuImmerseMode, c.isImmerseMode, call(&RemoteTplViewModel::switchImmerseMode))};
}

RemoteTplRemoteFileWidget::RemoteTplRemoteFileWidget(RemoteTplViewModel* viewModel, QWidget* parent)
    : RemoteTplPage(viewModel, parent) {
  rebuild();
}

QList<Row> RemoteTplRemoteFileWidget::rowOptions(const RemoteTemplateModuleConfig& c) {
  const QPointer<RemoteTplViewModel> vm(viewModel());
  auto call = [vm](void (RemoteTplViewModel::*method)(bool)) {
    return [vm, method](bool on) {
      if (vm) ((*vm).*method)(on);
    };
  };
  return {checkboxRow(&T::rdMenuFolderMapping, c.folderShare, call(&RemoteTplViewModel::switchFolderShare)),
          checkboxRow(&T::rdMenuCloudStorageMapping, c.storageMapping, call(&RemoteTplViewModel::switchStorageMapping))};
}

RemoteTplSafeWidget::RemoteTplSafeWidget(RemoteTplViewModel* viewModel, QWidget* parent)
    : RemoteTplPage(viewModel, parent) {
  rebuild();
}

QList<Row> RemoteTplSafeWidget::rowOptions(const RemoteTemplateModuleConfig& c) {
  const QPointer<RemoteTplViewModel> vm(viewModel());
  const AppLocalizations& texts = getLocalizations(this);
  QList<Row> rows;
  rows << checkboxRow(&T::rdMenuPrivacyScreen, c.enablePrivacyScreen, [vm](bool on) {
    if (vm) vm->switchEnablePrivacyScreen(on);
  });
  Row mode = selectRow<PrivacyModeEnum>(
      &T::remotePrivacyScreenMode,
      enumOptions<PrivacyModeEnum>(
          {PrivacyModeEnum::working, PrivacyModeEnum::onlyBlack},
          [&texts](PrivacyModeEnum m) {
            return m == PrivacyModeEnum::working ? texts.rdMenuPrivacyScreenWorking() : texts.rdMenuPrivacyScreenBlack();
          },
          c.privacyModeEnum),
      [vm](PrivacyModeEnum m) {
        if (vm) vm->switchPrivacyMode(m);
      });
  if (c.resolutionWithControl == 1) {
    mode.selectDisabled = true;
    mode.selectTooltip = texts.privacyScreenDisabledTips();
  }
  rows << mode;
  return rows;
}

RemoteTplMoreWidget::RemoteTplMoreWidget(RemoteTplViewModel* viewModel, QWidget* parent)
    : RemoteTplPage(viewModel, parent) {
  rebuild();
}

QList<Row> RemoteTplMoreWidget::rowOptions(const RemoteTemplateModuleConfig& c) {
  const QPointer<RemoteTplViewModel> vm(viewModel());
  auto call = [vm](void (RemoteTplViewModel::*method)(bool)) {
    return [vm, method](bool on) {
      if (vm) ((*vm).*method)(on);
    };
  };
  return {checkboxRow(&T::rdMenuPlayRemoteDeviceSound, c.playRemoteVoice, call(&RemoteTplViewModel::switchPlayRemoteVoice)),
          checkboxRow(&T::rdMenuSendClipboardContent, c.sendClipboardContent,
                   call(&RemoteTplViewModel::switchSendClipboardContent)),
          checkboxRow(&T::rdMenuAcceptClipboardContent, c.acceptClipboardContent,
                   call(&RemoteTplViewModel::switchAcceptClipboardContent))};
}

RemoteTplPage* createRemoteTplPage(RemoteTplNavHandlerType type, RemoteTplViewModel* viewModel, QWidget* parent) {
  switch (type) {
    case RemoteTplNavHandlerType::desktop: return new RemoteTplDesktopWidget(viewModel, parent);
    case RemoteTplNavHandlerType::mouse: return new RemoteTplKeyMouseWidget(viewModel, parent);
    case RemoteTplNavHandlerType::remoteFile: return new RemoteTplRemoteFileWidget(viewModel, parent);
    case RemoteTplNavHandlerType::safe: return new RemoteTplSafeWidget(viewModel, parent);
    case RemoteTplNavHandlerType::more: return new RemoteTplMoreWidget(viewModel, parent);
  }
  return new RemoteTplDesktopWidget(viewModel, parent);
}
