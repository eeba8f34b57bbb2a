#include "remote_port_forward_page.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "exception_text.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_function.h"
#include "port_forward_channel_control.h"
#include "port_forward_manager.h"
#include "remote_port_forward_services.h"
#include "time_source.h"
#include "ui_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLineHeight = 84;
constexpr qint64 kSpeedIntervalMs = 1000;
constexpr double kKbPerMb = 1024.0;

QLabel* label(const QString& text, int px, QWidget* parent, const QString& name = {}) {
  auto* l = new QLabel(text, parent);
  QFont font = l->font();
  font.setPixelSize(px);
  l->setFont(font);
  if (!name.isEmpty()) l->setObjectName(name);
  // The scrolled lines do not inherit the page's colours.
  l->setStyleSheet(u"color: %1;"_s.arg(PexaThemeFunction::currentTheme().text1.name()));
  return l;
}

// A column title with an information icon and its tooltip.
QWidget* headerTitle(const QString& text, const std::optional<QString>& tip, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(label(text, 14, box, u"columnTitle"_s));
  if (tip) {
    auto* info = label(u"ⓘ"_s, 14, box, u"tip"_s);
    info->setToolTip(u"<div style='max-width:200px'>"_s + tip->toHtmlEscaped() + u"</div>"_s);
    layout->addWidget(info);
  }
  layout->addStretch();
  return box;
}

// A rate keeps its width while its text changes, so a refresh repaints it without laying the
// page out again.
void fixRateWidth(QLabel* rate) {
  rate->setFixedWidth(rate->fontMetrics().horizontalAdvance(u"0000.0 MB/s"_s) + 2);
  rate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

}  // namespace

struct RemotePortForwardPage::Line {
  QWidget* row = nullptr;
  QLabel* failed = nullptr;
  QLabel* upload = nullptr;
  QLabel* download = nullptr;
  QString localPort;
};

RemotePortForwardPage::RemotePortForwardPage(QString remoteId, QWidget* parent)
    : QWidget(parent), _services(RemotePortForwardServices::installed()), _remoteId(std::move(remoteId)) {
  setObjectName(u"remotePortForwardPage"_s);
  buildFrame();
  _portForwardVM = RemotePortForwardVM::create(_remoteId);
  _portForwardVM->setDelegate(this, this);
  QTimer::singleShot(0, this, [this] {
    QCoro::Task<> loading = _loadPortForwardRules();
    Q_UNUSED(loading)
  });
  _sub = ExtensionHttpRequestOnPortForwardVM::listen(*_portForwardVM);
  // A tool-server request sets the view model's rules: they replace the lines.
  connect(_portForwardVM.get(), &RemotePortForwardVM::changed, this, [this] {
    if (!_listening) return;
    QCoro::Task<> loading = _loadPortForwardRules(_portForwardVM->rules());
    Q_UNUSED(loading)
  });
  _listening = true;
}

RemotePortForwardPage::~RemotePortForwardPage() {
  *_alive = false;
  _speedTimer.reset();
  UIEventBus::share().off(_sub);
  _portForwardVM->setDelegate(nullptr);
  _portForwardVM->dispose();
}

QString RemotePortForwardPage::formatRate(double kilobytes) {
  // Halves round away from zero, as the rate texts always did.
  if (kilobytes >= kKbPerMb) return QString::number(std::round(kilobytes / kKbPerMb * 10) / 10, 'f', 1) + u" MB/s"_s;
  return QString::number(qint64(std::round(kilobytes))) + u" KB/s"_s;
}

void RemotePortForwardPage::buildFrame() {
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 16, 24, 20);
  column->setSpacing(0);
  auto* header = new QHBoxLayout();
  header->setSpacing(12);
  header->addWidget(headerTitle(texts.localPort(), std::nullopt, this), 3);
  header->addWidget(headerTitle(texts.remoteHost(), texts.remoteHostTips(), this), 3);
  header->addWidget(headerTitle(texts.remotePort(), texts.remotePortTips(), this), 2);
  header->addWidget(headerTitle(texts.dataTransf(), std::nullopt, this), 3);
  column->addLayout(header);
  column->addSpacing(8);
  auto* divider = new QWidget(this);
  divider->setFixedHeight(1);
  divider->setStyleSheet(u"background: %1;"_s.arg(theme.grey2.name()));
  column->addWidget(divider);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(u"portForwardLines"_s);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _lineList = new QWidget();
  _lineList->setObjectName(u"portForwardLineList"_s);
  _lineList->setStyleSheet(u"#portForwardLineList { background: transparent; }"_s);
  _lineLayout = new QVBoxLayout(_lineList);
  _lineLayout->setContentsMargins(0, 0, 0, 0);
  _lineLayout->setSpacing(0);
  _lineLayout->addStretch();
  scroll->setWidget(_lineList);
  scroll->viewport()->setAutoFillBackground(false);
  column->addWidget(scroll, 1);
  column->addSpacing(12);

  auto* bottom = new QHBoxLayout();
  bottom->addStretch();
  PexaButtonOptions stop;
  stop.text = texts.finishPortForward();
  stop.type = BtnType::primary;
  stop.size = BtnSize::middle;
  stop.width = 109;
  stop.height = 32;
  stop.onTap = [this] { _showQuitDialog(); };
  _stopButton = new PexaButton(stop, this);
  _stopButton->setObjectName(u"finishPortForward"_s);
  bottom->addWidget(_stopButton);
  column->addLayout(bottom);
}

void RemotePortForwardPage::rebuildLines() {
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  const AppLocalizations& texts = getLocalizations(this);
  for (const auto& line : _lines) delete line->row;
  _lines.clear();
  while (QLayoutItem* item = _lineLayout->takeAt(0)) delete item;
  for (const PortForwardRule& rule : _rules) {
    auto line = std::make_shared<Line>();
    line->localPort = rule.localPort;
    line->row = new QWidget(_lineList);
    line->row->setObjectName(u"portForwardLine"_s);
    line->row->setFixedHeight(kLineHeight);
    auto* outer = new QVBoxLayout(line->row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* cells = new QHBoxLayout();
    cells->setSpacing(12);
    cells->addWidget(label(u"127.0.0.1:"_s + rule.localPort, 14, line->row, u"localAddress"_s), 3);
    cells->addWidget(label(rule.host, 14, line->row, u"targetHost"_s), 3);
    cells->addWidget(label(rule.remotePort, 14, line->row, u"targetPort"_s), 2);
    auto* status = new QWidget(line->row);
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(0);
    if (rule.errNo != 0) {
      line->failed = label(texts.portMappingFailed(), 14, status, u"portMappingFailed"_s);
      line->failed->setStyleSheet(u"color: %1;"_s.arg(theme.danger.name()));
      statusLayout->addWidget(line->failed);
    } else {
      auto* up = label(u"↑"_s, 14, status, u"uploadArrow"_s);
      up->setStyleSheet(u"color: %1;"_s.arg(theme.primary.name()));
      statusLayout->addWidget(up);
      statusLayout->addSpacing(4);
      line->upload = label(_uploadTexts.value(rule.localPort), 14, status, u"uploadText"_s);
      fixRateWidth(line->upload);
      line->upload->installEventFilter(this);
      statusLayout->addWidget(line->upload);
      statusLayout->addSpacing(16);
      auto* down = label(u"↓"_s, 14, status, u"downloadArrow"_s);
      down->setStyleSheet(u"color: %1;"_s.arg(theme.success.name()));
      statusLayout->addWidget(down);
      statusLayout->addSpacing(4);
      line->download = label(_downloadTexts.value(rule.localPort), 14, status, u"downloadText"_s);
      fixRateWidth(line->download);
      line->download->installEventFilter(this);
      statusLayout->addWidget(line->download);
    }
    statusLayout->addStretch();
    cells->addWidget(status, 3);
    outer->addLayout(cells, 1);
    auto* divider = new QWidget(line->row);
    divider->setFixedHeight(1);
    divider->setStyleSheet(u"background: %1;"_s.arg(theme.grey2.name()));
    outer->addWidget(divider);
    _lineLayout->addWidget(line->row);
    _lines << line;
  }
  _lineLayout->addStretch();
  ++_rebuildCount;
}

void RemotePortForwardPage::refreshLineTexts() {
  for (const auto& line : _lines) {
    if (line->upload) line->upload->setText(_uploadTexts.value(line->localPort));
    if (line->download) line->download->setText(_downloadTexts.value(line->localPort));
  }
  ++_rebuildCount;
}

QCoro::Task<> RemotePortForwardPage::_loadPortForwardRules(std::optional<QList<PortForwardRule>> rules) {
  const std::weak_ptr<bool> alive = _alive;
  const std::shared_ptr<RemotePortForwardServices> services = _services;
  const QString remoteId = _remoteId;
  QList<PortForwardRule> loaded;
  QString failure;
  try {
    if (rules) {
      loaded = *rules;
    } else {
      auto ask = services->getPortForwardInfo(remoteId);
      const QCborValue answer = co_await std::move(ask);
      loaded = PortForwardRule::parsePortForwardList(answer);
    }
  } catch (...) {
    failure = vn::tool::exceptionText(std::current_exception());
  }
  if (!failure.isEmpty()) {
    VnLogger::error(u"[portforward_page] load rules error: "_s + failure);
    co_return;
  }
  if (alive.expired()) co_return;
  const QString zero = formatRate(0);
  for (const PortForwardRule& rule : loaded) {
    _uploadTexts.insert(rule.localPort, zero);
    _downloadTexts.insert(rule.localPort, zero);
  }
  _rules = loaded;
  rebuildLines();
  _speedTimer.reset();
  _speedTimer = vn::toolkit::periodic(kSpeedIntervalMs, [this] { onSpeedTick(); });
}

void RemotePortForwardPage::onSpeedTick() {
  const std::shared_ptr<PortForwardModel> model = PortForwardManager::share().find(_remoteId);
  if (!model) return;
  const std::shared_ptr<PortForwardChannelControl> control = _services->control(model->remoteid);
  bool changed = false;
  for (const PortForwardRule& rule : _rules) {
    const QString& key = rule.localPort;
    if (!rule.enabled || rule.localPort.isEmpty()) {
      if (!_uploadTexts.value(key).isEmpty() || !_downloadTexts.value(key).isEmpty()) {
        _uploadTexts.insert(key, QString());
        _downloadTexts.insert(key, QString());
        changed = true;
      }
      continue;
    }
    const QString target = rule.host + u":"_s + rule.remotePort;
    const QString up = formatRate(control ? control->getSendSpeed(target) : 0);
    const QString down = formatRate(control ? control->getRecvSpeed(target) : 0);
    if (up != _uploadTexts.value(key) || down != _downloadTexts.value(key)) {
      _uploadTexts.insert(key, up);
      _downloadTexts.insert(key, down);
      changed = true;
    }
  }
  if (changed) refreshLineTexts();
}

void RemotePortForwardPage::_showQuitDialog() {
  if (!_portForwardVM->exitConfirm() || _disconnected) {
    stopAndClose();
    return;
  }
  const std::weak_ptr<bool> alive = _alive;
  const std::shared_ptr<RemotePortForwardServices> services = _services;
  _services->showQuitDialog(
      this,
      [this, alive] {
        if (!alive.expired()) stopAndClose();
      },
      [services](bool) {
        // Either way the box is touched, later quits of any session window stop asking.
        QCoro::Task<> storing = services->setCloseConfirm(false);
        Q_UNUSED(storing)
      });
}

void RemotePortForwardPage::stopAndClose() {
  _portForwardVM->setDelegate(nullptr);
  _services->disconnect(_remoteId);
  _closePage();
}

void RemotePortForwardPage::_closePage() {
  QPointer<QWidget> self(this);
  _services->closePage(QString::fromUtf16(kCloseTargetId), [self] {
    // In the main window the page runs under the router: an open dialog, then the page.
    if (!self) return;
    PexaRouter::pop(self);
    if (self) PexaRouter::pop(self);
  });
}

void RemotePortForwardPage::onPluginDisConnected() {
  VnLogger::info(u"[portforward_page] [onPluginDisConnected]"_s);
  _disconnected = true;
}

bool RemotePortForwardPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint) ++_statusPaints;
  return QWidget::eventFilter(watched, event);
}
