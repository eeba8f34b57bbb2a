/*
 * Builds a centred column of picture, two hint lines and two buttons, and carries out what the
 * buttons and the download link do. The link opens the client's download address, and the refresh
 * button runs the caller's action. The list button switches the page to the list view, selects the
 * fastcode entry in the shared view models and then tells the caller about it. The view models are
 * not owned and have to outlive the widget.
 */
#include "device_bind_guide_widget.h"

#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "button/pexa_button.h"
#include "device_list_view_model.h"
#include "group_view_model.h"
#include "host_manager_vm.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "single_device_services.h"
#include "text/kit_url_opener.h"
#include "text/multi_l10n_widget.h"
#include "text/pexa_link.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kLineHeight = 20.0 / 14.0;

// A button of the middle size held 44 high: the kit holds the height only with a width, so the
// width is the one its text asks for.
PexaButton* tallButton(PexaButton::Options options, QWidget* parent) {
  auto* button = new PexaButton(options, parent);
  // The width can be read only from a button that already has its text and size, so the options
  // are applied twice: once to measure, once with the measured width.
  options.width = button->sizeHint().width();
  button->setOptions(options);
  return button;
}

// The openUrl hook, when set, takes the address in place of the browser. The address is asked for
// at each click.
void openDownloadPage() {
  const QString url = SingleDeviceServices::clientDownloadUrl();
  if (const auto& open = SingleDeviceServices::hooks().openUrl) {
    open(url);
  } else {
    vn::kit::openInBrowser(url);
  }
}

}  // namespace

DeviceBindGuideWidget::DeviceBindGuideWidget(DeviceListViewModel& devices, HostManagerVm& hostVm,
                                             GroupViewModel& groups, std::function<void()> refreshAction,
                                             GroupSelectAction groupSelectAction, QWidget* parent)
    : QWidget(parent), _devices(devices), _hostVm(&hostVm), _groups(groups), _refreshAction(std::move(refreshAction)),
      _groupSelectAction(std::move(groupSelectAction)) {
  setObjectName(u"deviceBindGuide"_s);
  const AppLocalizations& texts = getLocalizations(this);
  const QColor ink = vn::kit::theme(this).text1;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(0);
  // This stretch and the one at the end share the spare height equally. The fixed 40 pixels below
  // the buttons therefore lift the content 20 above the true middle.
  column->addStretch(1);

  auto* picture = new QLabel(this);
  picture->setObjectName(u"bindGuidePicture"_s);
  picture->setFixedSize(160, 160);
  const QImage image = QImageReader(vn::platform::assetPath(QString::fromLatin1(kImage))).read();
  // If the image cannot be read, the label stays empty but keeps its 160 by 160 box, so the texts
  // below do not move.
  if (!image.isNull()) {
    picture->setPixmap(QPixmap::fromImage(image.scaledToWidth(160, Qt::SmoothTransformation)));
  }
  _picture = picture;
  column->addWidget(picture, 0, Qt::AlignHCenter);

  const KitSpanStyle style{.color = ink, .fontSize = 14, .height = kLineHeight};
  _first = new MultiL10nWidget({.text = texts.noDeviceTips1(), .style = style}, this);
  _first->setObjectName(u"noDeviceTips1"_s);
  column->addWidget(_first, 0, Qt::AlignHCenter);
  const QString hint = texts.noDeviceTipsClientHint();
  // A factory for the widget that takes the place of the clientHint parameter in the second line.
  // The hint text is captured by value because the factory may run after this constructor's locals
  // are gone.
  MultiL10nComponent link = [this, hint]() -> QWidget* {
    auto* clientHint = new PexaLink({.title = hint, .onTap = [] { openDownloadPage(); }, .fontSize = 14,
                                     .height = kLineHeight, .color = QColor::fromRgba(PexaLink::kColor)},
                                    this);
    clientHint->setObjectName(u"noDeviceTipsClientHint"_s);
    return clientHint;
  };
  _second = new MultiL10nWidget(
      {.text = texts.noDeviceTips2(), .params = {{u"clientHint"_s, link}}, .style = style}, this);
  _second->setObjectName(u"noDeviceTips2"_s);
  column->addWidget(_second, 0, Qt::AlignHCenter);

  column->addSpacing(16);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch(1);
  PexaButton::Options view;
  view.text = texts.viewList();
  view.height = 44;
  view.size = BtnSize::middle;
  view.type = BtnType::primary;
  view.onTap = [this] { _viewHostList(); };
  _viewList = tallButton(view, this);
  buttons->addWidget(_viewList);
  PexaButton::Options refresh;
  refresh.text = texts.commonRefresh();
  refresh.height = 44;
  refresh.size = BtnSize::middle;
  refresh.type = BtnType::border;
  refresh.textColor = ink;
  refresh.onTap = [this] {
    if (_refreshAction) _refreshAction();
  };
  _refresh = tallButton(refresh, this);
  buttons->addWidget(_refresh);
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addSpacing(40);
  column->addStretch(1);
}

DeviceBindGuideWidget::~DeviceBindGuideWidget() = default;

void DeviceBindGuideWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg2);
}

// The view is switched first, so the list opens even when there is no fastcode entry; in that case
// the current selection is left alone. Otherwise the entry becomes the current group, and the old
// subgroup, tag, temporary pages and host are cleared so that none of them carries over into the
// new group.
void DeviceBindGuideWidget::_viewHostList() {
  _devices.setListShowType(DeviceListShowType::list, true);
  if (!_hostVm) return;
  // Holds a copy of the first matching entry, so the calls below do not depend on the list it was
  // found in.
  std::optional<GroupItemModel> fastcode;
  for (const GroupItemModel& item : _hostVm->getGroupList()) {
    if (item.groupItemType == GroupItemType::fastcode) {
      fastcode = item;
      break;
    }
  }
  if (!fastcode) return;
  _hostVm->setCurrentGroupItem(fastcode);
  _groups.updateCurrentSubGroup(nullptr);
  _hostVm->setSelectedTagId(QString());
  _hostVm->setTempPages({});
  _hostVm->setSelectedHost(nullptr);
  // Runs last, when the view models already hold the new selection, so the caller sees a finished
  // state.
  if (_groupSelectAction) {
    _groupSelectAction(fastcode->groupNameText(getLocalizations(this)), fastcode->hostList, *fastcode);
  }
}
