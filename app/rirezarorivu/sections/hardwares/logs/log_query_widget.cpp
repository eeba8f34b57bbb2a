#include "log_query_widget.h"

#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app_localizations.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "l10n.h"
#include "pdu_landscape_segmented_tab_bar.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

LogQueryWidget::LogQueryWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"logQuery"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (_options.showHeader) {
    DetailNavWidget::Options nav;
    nav.title = texts.hwPduLogQuery();
    nav.onBack = _options.onBack;
    column->addWidget(new DetailNavWidget(std::move(nav), this));
  }
  const int count = _subTabCount();
  QStringList labels;
  for (int i = 0; i < count; ++i) labels << _subTabLabel(i);
  _controller = new DetailTabController(count, this);
  if (_options.isPortrait) {
    _tabBar = new DetailUnderlineTabBar(DetailUnderlineTabBarLayout::inset, _controller, labels, this);
  } else {
    _tabBar = new PduLandscapeSegmentedTabBar(_controller, labels, this);
  }
  column->addWidget(_tabBar);
  _views = new QStackedWidget(this);
  for (int i = 0; i < count; ++i) {
    _views->addWidget(new QWidget(_views));
    _summaries.append(nullptr);
  }
  column->addWidget(_views, 1);
  connect(_controller, &DetailTabController::indexChanged, this, &LogQueryWidget::_showTab);
  _showTab(_controller->index());
}

LogQueryWidget::~LogQueryWidget() = default;

int LogQueryWidget::_outletSlotCount() const {
  const qint64 outlets = _options.hardware ? _options.hardware->outletCount : 0;
  return int(std::clamp<qint64>(outlets, 0, 64));
}

QString LogQueryWidget::_subTabLabel(int index) const {
  return index == 0 ? getLocalizations(this).hwPduLogTotalTab() : u"S"_s + QString::number(index);
}

PduLogOutletSummary* LogQueryWidget::summary(int index) const { return _summaries.value(index); }

// A tab's summary is built when the tab is first shown: each asks the back end for its previews.
void LogQueryWidget::_showTab(int index) {
  if (index < 0 || index >= _summaries.size()) return;
  if (!_summaries.at(index)) {
    PduLogOutletSummary::Options options;
    options.hardware = _options.hardware;
    options.index = index;
    options.detail = _options.detail;
    options.fetchAlarms = _options.fetchAlarms;
    const auto openAlarms = _options.onOpenAlarmLog;
    const auto openSwitches = _options.onOpenSwitchLog;
    options.onAlarmLogTap = [openAlarms, index] { if (openAlarms) openAlarms(index); };
    options.onSwitchLogTap = [openSwitches, index] { if (openSwitches) openSwitches(index); };
    auto* view = new PduLogOutletSummary(std::move(options));
    QWidget* holder = _views->widget(index);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(view);
    _summaries[index] = view;
  }
  _views->setCurrentIndex(index);
}
