#include "no_disturb_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "l10n.h"
#include "safe_access_support.h"
#include "setup_cells.h"
#include "text/pexa_link.h"
#include "time_picker/pexa_time_picker_manage.h"
#include "time_picker/pexa_time_range_picker.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class NoDisturbRelay final : public IVNRcConfigListener {
 public:
  explicit NoDisturbRelay(QPointer<NoDisturbViewModel> owner) : _owner(std::move(owner)) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override {
    using K = VNRcConfigKeys;
    if (_owner && (key == K::all || key == K::timeLimit || key == K::timeFilterEnable)) Q_EMIT _owner->changed();
  }

 private:
  QPointer<NoDisturbViewModel> _owner;
};

bool complete(const TimeValue& value) { return value[0].has_value() && value[1].has_value(); }

QString twoDigits(int number) { return QString::number(number).rightJustified(2, u'0'); }

}  // namespace

// --- NoDisturbViewModel

NoDisturbViewModel::NoDisturbViewModel(QObject* parent) : QObject(parent) {
  _listener = std::make_shared<NoDisturbRelay>(QPointer<NoDisturbViewModel>(this));
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) config->addListener(_listener);
}

NoDisturbViewModel::~NoDisturbViewModel() {
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) config->removeListener(_listener.get());
}

std::optional<QString> NoDisturbViewModel::formatRange(const TimeRange& range) {
  if (!complete(range.start) || !complete(range.end)) return std::nullopt;
  auto side = [](const TimeValue& value) -> QString { return twoDigits(*value[0]) + u":"_s + twoDigits(*value[1]) + u":00"_s; };
  return side(range.start) + u"-"_s + side(range.end);
}

NoDisturbViewModel::Verdict NoDisturbViewModel::verify(const TimeRange& candidate, bool isChangeStartTime,
                                                       const AppLocalizations& texts) {
  const TimeValue& picked = isChangeStartTime ? candidate.start : candidate.end;
  const TimeValue& other = isChangeStartTime ? candidate.end : candidate.start;
  if (!complete(picked)) return {false, {}};
  if (!complete(other)) return {true, {}};
  const int start = *candidate.start[0] * 60 + *candidate.start[1];
  const int end = *candidate.end[0] * 60 + *candidate.end[1];
  if (end < start) {
    return {false, isChangeStartTime ? texts.startTimeNotallowAfterendTime() : texts.endTimeNotallowBeforestartTime()};
  }
  if (end == start) {
    return {false, isChangeStartTime ? texts.startTimeNotallowEqulEndTime() : texts.endTimeNotallowEqulStartTime()};
  }
  return {true, {}};
}

bool NoDisturbViewModel::timeFilterEnable() const {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config && config->boolField(VNRcConfigKeys::timeFilterEnable).value_or(false);
}

QStringList NoDisturbViewModel::timeLimit() const {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config ? config->listField(VNRcConfigKeys::timeLimit) : QStringList();
}

void NoDisturbViewModel::updateTimeFilterEnable(bool enabled) { VNRcConfigRpc::share().setEnableTimeFilter(enabled); }

void NoDisturbViewModel::addTime(const QString& range) {
  QStringList list = timeLimit();
  list.append(range);
  VNRcConfigRpc::share().setTimeFilterList(list);
}

void NoDisturbViewModel::deleteTime(const QString& range) {
  QStringList list = timeLimit();
  list.removeAll(range);
  VNRcConfigRpc::share().setTimeFilterList(list);
}

// --- NoDisturbWidget

NoDisturbWidget::NoDisturbWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"noDisturbWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  _viewModel = new NoDisturbViewModel(this);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);

  _body = new QWidget(this);
  _body->setObjectName(u"noDisturbBody"_s);
  auto* row = new QHBoxLayout(_body);
  row->setContentsMargins(20, 4, 0, 0);
  row->setSpacing(12);
  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(8);
  PexaTimeRangePicker::Options picker;
  picker.startPlaceholder = texts.startTime();
  picker.endPlaceholder = texts.endTime();
  picker.thisMomentText = texts.thisMoment();
  picker.confirmText = texts.confirm();
  const QPointer<NoDisturbWidget> self(this);
  picker.verifyCallback = [self](const TimeRange& candidate, bool isChangeStartTime) {
    if (!self) return false;
    const NoDisturbViewModel::Verdict verdict =
        NoDisturbViewModel::verify(candidate, isChangeStartTime, getLocalizations(self.data()));
    if (!verdict.message.isEmpty()) vn::safe_access::toast(verdict.message);
    return verdict.accepted;
  };
  _picker = new PexaTimeRangePicker(std::move(picker), _body);
  _picker->setObjectName(u"no_disturb_time_range_picker"_s);
  _picker->setMaximumWidth(362);
  _picker->setMinimumWidth(362);
  _picker->setFixedHeight(PexaTimeRangePicker::kHeight);
  // An open time pop-up must not float on once its picker is out of sight (hidden, or scrolled
  // or clipped away).
  _picker->installEventFilter(this);
  left->addWidget(_picker);

  auto* scroll = new QScrollArea(_body);
  scroll->setObjectName(u"noDisturbScroll"_s);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(u"QScrollArea{background:transparent;} QScrollArea > QWidget > QWidget{background:transparent;}"_s);
  _listBox = new QWidget;
  _listLayout = new QVBoxLayout(_listBox);
  _listLayout->setContentsMargins(12, 4, 4, 4);
  _listLayout->setSpacing(0);
  _listLayout->addStretch(1);
  scroll->setWidget(_listBox);
  auto* frame = new vn::safe_access::ListBox(_body);
  frame->setObjectName(u"noDisturbList"_s);
  frame->setFixedWidth(362);
  frame->setMinimumHeight(160);
  frame->setMaximumHeight(246);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(1, 1, 1, 1);
  frameLayout->addWidget(scroll);
  left->addWidget(frame);
  row->addLayout(left);
  PexaLink::Options link;
  link.title = texts.add();
  link.onTap = [self] {
    if (self) self->add();
  };
  auto* addLink = new PexaLink(std::move(link), _body);
  addLink->setObjectName(u"noDisturbAdd"_s);
  _add = addLink;
  row->addWidget(vn::safe_access::addSlot(addLink, PexaTimeRangePicker::kHeight), 0, Qt::AlignTop);
  row->addStretch(1);

  rebuildBox();
  _layout->addWidget(_body);
  // Height the page gives beyond the block's own stays below it.
  _layout->addStretch(1);
  refresh();
  connect(_viewModel, &NoDisturbViewModel::changed, this, [this] { refresh(); });
}

void NoDisturbWidget::rebuildBox() {
  const AppLocalizations& texts = getLocalizations(this);
  SetpCheckboxItemWidget::Options options;
  options.value = _viewModel->timeFilterEnable();
  options.title = texts.noDisturbTime();
  const QPointer<NoDisturbWidget> self(this);
  options.onChanged = [self](bool current) {
    if (!self) return;
    self->_viewModel->updateTimeFilterEnable(!current);
    // The value names the state before the click.
    vn::safe_access::track(u"本机访问限制_勿扰时段"_s, current ? u"开启"_s : u"关闭"_s);
  };
  auto* made = new SetpCheckboxItemWidget(std::move(options), this);
  made->setObjectName(u"noDisturbBox"_s);
  if (_box != nullptr) {
    _layout->replaceWidget(_box, made);
    _box->hide();
    _box->deleteLater();
  } else {
    _layout->insertWidget(0, made);
  }
  _box = made;
}

void NoDisturbWidget::rebuildList() {
  for (QWidget* old : std::as_const(_rows)) {
    old->hide();
    old->deleteLater();
  }
  _rows.clear();
  const QPointer<NoDisturbWidget> self(this);
  int at = 0;
  for (const QString& range : _viewModel->timeLimit()) {
    auto* item = new SetupListItemWidget(range, 32, [self, range] {
      if (self) self->_viewModel->deleteTime(range);
    }, _listBox);
    item->setObjectName(u"noDisturbRow"_s);
    _listLayout->insertWidget(at++, item);
    _rows.append(item);
  }
}

void NoDisturbWidget::refresh() {
  rebuildBox();
  const bool on = _viewModel->timeFilterEnable();
  if (on) rebuildList();
  _body->setVisible(on);
}

void NoDisturbWidget::add() {
  if (!_picker->isVisible()) return;
  const std::optional<QString> text = NoDisturbViewModel::formatRange(_picker->getValues());
  if (!text) return;
  if (_viewModel->timeLimit().contains(*text)) {
    vn::safe_access::toast(getLocalizations(this).timeRangeExit());
    return;
  }
  _viewModel->addTime(*text);
}

void NoDisturbWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A scroll moves an ancestor, not the picker: watch the chain the page has put it in.
  for (QWidget* at = parentWidget(); at != nullptr; at = at->parentWidget()) {
    if (_watchedAncestors.contains(at)) continue;
    _watchedAncestors.append(at);
    at->installEventFilter(this);
  }
}

void NoDisturbWidget::dismissWhenOutOfSight() {
  if (!PexaTimePickerManage::manageOptions()) return;
  if (!_picker->isVisible() || _picker->visibleRegion().isEmpty()) PexaTimePickerManage::dismiss();
}

bool NoDisturbWidget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == _picker && type == QEvent::Hide) dismissWhenOutOfSight();
  if (watched != _picker && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Hide)) {
    dismissWhenOutOfSight();
  }
  return QWidget::eventFilter(watched, event);
}
