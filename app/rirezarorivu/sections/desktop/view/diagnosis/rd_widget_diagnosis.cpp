#include "rd_widget_diagnosis.h"

#include <QtCore/QCborMap>
#include <QtCore/QDebug>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "multiple_tab_menu_controller.h"
#include "rd_diagnosis_chart.h"
#include "rd_widget_bandwidth_icon.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kShowMoreGlyph = 0xE650;
constexpr int kCellWidth = 86;
constexpr int kCardPadding = 12;
const QString kColon = u"\uFF1A"_s;
const QColor kCard(0x1D, 0x21, 0x29, 238);
const QColor kText(0xE5, 0xE6, 0xEB);
const QColor kMuted(0x86, 0x90, 0x9C);
const QColor kHighlight(0x4D, 0x8B, 0xFF);
const QString kPage = u"远程电脑桌面_桌面"_s;
const QString kAction = u"高级设置_远控诊断"_s;

QString colored(const QString& text, const QColor& color) {
  return u"<span style='color:"_s + color.name() + u"'>"_s + text.toHtmlEscaped() + u"</span>"_s;
}

// `label` + "：" then the value, highlighted.
QString cell(const QString& label, const QString& value) {
  return colored(label + kColon, kText) + colored(value, kHighlight);
}

QLabel* textLabel(const QString& name, QWidget* parent, int pixelSize = 12) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::RichText);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  label->setStyleSheet(u"color:"_s + kText.name() + u"; background: transparent;"_s);
  return label;
}

// A label cut with an ellipsis at its width, for the carrier and relay cells.
class ElidedLabel final : public QLabel {
 public:
  ElidedLabel(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setStyleSheet(u"color:"_s + kText.name() + u"; background: transparent;"_s);
  }
  void setFullText(const QString& text) {
    _full = text;
    setToolTip(text);
    setProperty("fullText", text);
    update();
  }
  QString fullText() const { return _full; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(kText);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(_full, Qt::ElideRight, width()));
  }

 private:
  QString _full;
};

class SignalBadge final : public QWidget {
 public:
  explicit SignalBadge(QWidget* parent) : QWidget(parent) {
    setObjectName(u"rdDiagnosisBadge"_s);
    setFixedSize(20, 20);
  }
  void setLevel(int level) {
    if (level == _level) return;
    _level = level;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    RdWidgetBandwidthIcon(_level).paint(painter, QSizeF(size()));
  }

 private:
  int _level = 0;
};

QWidget* titleLine(const QString& title, const QString& tips, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  GlyphIcon::Options icon;
  icon.icon = PexaIconData(kShowMoreGlyph);
  icon.size = 14;
  icon.color = kText;
  row->addWidget(new GlyphIcon(icon, line));
  QLabel* name = textLabel(QString(), line, 13);
  name->setText(colored(title, kText));
  row->addWidget(name);
  QLabel* hint = textLabel(QString(), line, 11);
  hint->setText(colored(tips, kMuted));
  hint->setWordWrap(true);
  // What the title leaves of the card's inner width, so that the wrapped tips give the row its
  // real height.
  const int inner = RdWidgetDiagnosis::kCardWidth - 2 * kCardPadding;
  const int width = std::max(60, inner - 14 - 2 * row->spacing() - name->fontMetrics().horizontalAdvance(title) - 2);
  hint->setFixedWidth(width);
  hint->setMinimumHeight(hint->heightForWidth(width));
  row->addWidget(hint);
  row->addStretch(1);
  return line;
}

}  // namespace

RdWidgetDiagnosis::RdWidgetDiagnosis(std::shared_ptr<RemoteDesktopVM> viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName(u"rdWidgetDiagnosis"_s);
  setAttribute(Qt::WA_NoSystemBackground);
  build();
  connect(_viewModel.get(), &RemoteDesktopVM::changed, this, [this] { refresh(); });
  refresh();
  // Asked once for the life of the panel.
  QPointer<RdWidgetDiagnosis> self(this);
  QCoro::Task<> asking = [](QPointer<RdWidgetDiagnosis> panel) -> QCoro::Task<> {
    QCoro::Task<QString> reading = RemoteDesktopVMServices::instance().logUploadApi();
    const QString address = co_await std::move(reading);
    if (!panel) co_return;
    panel->_logUploadApi = address;
    panel->fillUploadButton();
  }(self);
}

RdWidgetDiagnosis::~RdWidgetDiagnosis() = default;

QWidget* RdWidgetDiagnosis::card() const { return _card; }

void RdWidgetDiagnosis::build() {
  const AppLocalizations& t = l10n();
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(u"rdDiagnosisScroll"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(false);
  // Presses on the card stay with it; only the backdrop closes the panel.
  _scroll->setAttribute(Qt::WA_NoMousePropagation);
  _scroll->setStyleSheet(u"QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"_s);
  _card = new QFrame;
  _card->setObjectName(u"rdDiagnosisCard"_s);
  _card->setFixedWidth(kCardWidth);
  _card->setStyleSheet(u"#rdDiagnosisCard { background: rgba(29,33,41,238); border-radius: 8px; }"_s);
  auto* column = new QVBoxLayout(_card);
  column->setContentsMargins(kCardPadding, 10, kCardPadding, kCardPadding);
  column->setSpacing(8);

  auto* header = new QWidget(_card);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->setSpacing(8);
  auto* badge = new SignalBadge(header);
  _badge = badge;
  headerRow->addWidget(badge);
  auto* status = new ElidedLabel(u"rdDiagnosisStatus"_s, header);
  QFont statusFont = status->font();
  statusFont.setPixelSize(14);
  status->setFont(statusFont);
  _status = status;
  headerRow->addWidget(_status, 1);
  auto* toggle = new QWidget(header);
  toggle->setObjectName(u"rdDiagnosisToggle"_s);
  toggle->setCursor(Qt::PointingHandCursor);
  auto* toggleColumn = new QVBoxLayout(toggle);
  toggleColumn->setContentsMargins(0, 0, 0, 0);
  toggleColumn->setSpacing(0);
  GlyphIcon::Options glyph;
  glyph.icon = PexaIconData(kShowMoreGlyph);
  glyph.size = 14;
  glyph.color = kText;
  toggleColumn->addWidget(new GlyphIcon(glyph, toggle), 0, Qt::AlignHCenter);
  _toggleText = textLabel(u"rdDiagnosisToggleText"_s, toggle, 10);
  _toggleText->setTextFormat(Qt::PlainText);
  toggleColumn->addWidget(_toggleText, 0, Qt::AlignHCenter);
  toggle->installEventFilter(this);
  headerRow->addWidget(toggle);
  column->addWidget(header);

  _details = new QWidget(_card);
  _details->setObjectName(u"rdDiagnosisDetails"_s);
  auto* details = new QVBoxLayout(_details);
  details->setContentsMargins(0, 0, 0, 0);
  details->setSpacing(6);
  auto* divider = new QFrame(_details);
  divider->setFixedHeight(1);
  divider->setStyleSheet(u"background: rgba(255,255,255,30);"_s);
  details->addWidget(divider);
  details->addWidget(titleLine(t.networkCheck(), t.networkCheckTips(), _details));
  _speed = textLabel(u"rdDiagnosisSpeed"_s, _details);
  details->addWidget(_speed);
  _chart = new RdDiagnosisChart(_details);
  details->addWidget(_chart);
  auto* delayRow = new QHBoxLayout;
  delayRow->setSpacing(4);
  _delay = textLabel(u"rdDiagnosisDelay"_s, _details);
  _delay->setFixedWidth(kCellWidth);
  delayRow->addWidget(_delay);
  _carrier = new ElidedLabel(u"rdDiagnosisCarrier"_s, _details);
  delayRow->addWidget(_carrier, 1);
  details->addLayout(delayRow);
  auto* fpsRow = new QHBoxLayout;
  fpsRow->setSpacing(4);
  _fps = textLabel(u"rdDiagnosisFps"_s, _details);
  _fps->setFixedWidth(kCellWidth);
  fpsRow->addWidget(_fps);
  _relay = new ElidedLabel(u"rdDiagnosisRelay"_s, _details);
  fpsRow->addWidget(_relay, 1);
  details->addLayout(fpsRow);
  details->addWidget(titleLine(t.systemInformation(), t.systemInformationTips(), _details));
  _cpu = textLabel(u"rdDiagnosisCpu"_s, _details);
  details->addWidget(_cpu);
  _gpu = textLabel(u"rdDiagnosisGpu"_s, _details);
  details->addWidget(_gpu);

  _buttonRow = new QWidget(_details);
  auto* buttons = new QHBoxLayout(_buttonRow);
  buttons->setContentsMargins(0, 6, 0, 0);
  buttons->setSpacing(12);
  buttons->addStretch(1);
  PexaButton::Options copy;
  copy.text = t.copyInfo();
  copy.width = 120;
  copy.height = 32;
  copy.size = BtnSize::small;
  copy.onTap = [this] { copyInfo(); };
  _copy = new PexaButton(copy, _buttonRow);
  _copy->setObjectName(u"rdDiagnosisCopy"_s);
  _copy->setFixedSize(120, 32);
  buttons->addWidget(_copy);
  buttons->addStretch(1);
  details->addWidget(_buttonRow);
  column->addWidget(_details);

  _scroll->setWidget(_card);
}

bool RdWidgetDiagnosis::eventFilter(QObject* watched, QEvent* event) {
  if (watched->objectName() == u"rdDiagnosisToggle"_s && event->type() == QEvent::MouseButtonRelease) {
    _viewModel->setDiagnosisShowMore(!_viewModel->diagnosisShowMore());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

int RdWidgetDiagnosis::shownLevel() const {
  const int level = _viewModel->rdDiagnosisData.networkStateLevel;
  if (level != 0) return level;
  const std::optional<int> tab =
      _viewModel->multipleTabController ? _viewModel->multipleTabController->getSelectedNetworkStateValue() : std::nullopt;
  return tab.value_or(0);
}

void RdWidgetDiagnosis::refresh() {
  if (_viewModel->isDisposed) return;
  const AppLocalizations& t = l10n();
  const RDDiagnosisData& d = _viewModel->rdDiagnosisData;
  const int level = shownLevel();
  static_cast<SignalBadge*>(_badge)->setLevel(level);
  QString status = level > 2 ? t.imageSmooth() : t.imageUnSmooth();
  if (!d.connectTypeName.isEmpty()) status += u" ("_s + d.connectTypeName + u")"_s;
  static_cast<ElidedLabel*>(_status)->setFullText(status);
  const bool more = _viewModel->diagnosisShowMore();
  _toggleText->setText(more ? t.retract() : t.expandTip());
  _details->setVisible(more);

  _speed->setText(cell(t.speed(), d.bandwidth + t.unitSpeed()));
  _chart->setSeries(d.bandwidthChartList, d.maxBandwidth);
  const bool noDelay = d.remoteSystemType == SystemType::android || d.remoteSystemType == SystemType::ios ||
                       d.remoteSystemType == SystemType::kvm;
  _delay->setVisible(!noDelay);
  const QString latency =
      d.realtimeNetworkLatency < 1000 ? QString::number(d.realtimeNetworkLatency) + u"ms"_s : u"999+ms"_s;
  _delay->setText(cell(t.delay(), latency));
  const auto carrier = [&t](const QString& name) { return name.isEmpty() ? t.unknown() : name; };
  static_cast<ElidedLabel*>(_carrier)->setFullText(t.operator_() + kColon + carrier(d.controlLsp) + u'/' +
                                                   carrier(d.remoteLsp));
  _fps->setText(cell(t.fps(), d.fps + u"fps"_s));
  _relay->setVisible(!d.netP2pServer.isEmpty());
  static_cast<ElidedLabel*>(_relay)->setFullText(t.transferServiceOperator() + kColon + d.netP2pServer);
  _cpu->setText(colored(t.allCpuUsage(), kText) + u" "_s + colored(d.controlCpuUsage, kHighlight) +
                colored(u"/"_s + d.remoteCpuUsage, kText));
  _gpu->setText(colored(t.allGpuUsage(), kText) + u" "_s + colored(d.controlGpuUsage, kHighlight) +
                colored(u"/"_s + d.remoteGpuUsage, kText));
  fillUploadButton();
  layoutCard();
}

void RdWidgetDiagnosis::fillUploadButton() {
  const bool offered = _logUploadApi && !_logUploadApi->isEmpty() && !RemoteDesktopVMServices::instance().isInternational();
  if (!offered) {
    if (_upload) _upload->deleteLater();
    return;
  }
  const AppLocalizations& t = l10n();
  PexaButton::Options upload;
  upload.text = _uploaded ? t.transferredUpload() : t.uploadLog();
  upload.width = 120;
  upload.height = 32;
  upload.size = BtnSize::small;
  upload.disabled = _uploaded;
  upload.onTap = [this] { uploadLog(); };
  if (!_upload) {
    _upload = new PexaButton(upload, _buttonRow);
    _upload->setObjectName(u"rdDiagnosisUpload"_s);
    _upload->setFixedSize(120, 32);
    auto* row = static_cast<QHBoxLayout*>(_buttonRow->layout());
    row->insertWidget(row->count() - 1, _upload);
    _upload->show();
  } else if (_upload->options().text != upload.text || _upload->options().disabled != upload.disabled) {
    _upload->setOptions(upload);
  }
}

void RdWidgetDiagnosis::copyInfo() {
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  services.sendDataAnalysisEvent(kPage, kAction, u"复制信息"_s);
  // The record the panel shows now, whatever the next sample brings meanwhile.
  const RDDiagnosisData shown = _viewModel->rdDiagnosisData;
  QPointer<RdWidgetDiagnosis> self(this);
  QCoro::Task<> copying = [](QPointer<RdWidgetDiagnosis> panel, RDDiagnosisData record) -> QCoro::Task<> {
    QCoro::Task<QString> asking = RemoteDesktopVMServices::instance().accountName();
    const QString account = co_await std::move(asking);
    const QString text = record.toCopyText(account);
    qDebug().noquote() << u"rdDiagnosisData : "_s + text;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    if (panel) RemoteDesktopVMServices::instance().showToast(panel, l10n().copySuccess());
  }(self, shown);
}

void RdWidgetDiagnosis::uploadLog() {
  if (_uploaded) return;
  _uploaded = true;
  fillUploadButton();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  services.sendDataAnalysisEvent(kPage, kAction, u"上传日志"_s);
  QCoro::Task<> uploading = services.uploadLogs(3, QCborMap{{u"track_position"_s, u"remoteDiagnosis"_s}});
}

void RdWidgetDiagnosis::layoutCard() {
  const int available = std::max(0, height() - 2 * kMargin);
  // The wrapped tips make the card's height depend on its fixed width.
  _card->layout()->activate();
  const int content = std::max(_card->heightForWidth(kCardWidth), _card->minimumSizeHint().height());
  _card->resize(kCardWidth, content);
  const int shown = std::min(content, available);
  const int bar = content > available ? _scroll->verticalScrollBar()->sizeHint().width() : 0;
  _scroll->setGeometry(kMargin, kMargin, kCardWidth + bar, shown);
}

void RdWidgetDiagnosis::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutCard();
}

void RdWidgetDiagnosis::mousePressEvent(QMouseEvent* event) {
  // The card takes its own presses; whatever reaches here fell on the backdrop.
  event->accept();
  _viewModel->closeDesktopDiagnosis();
}
