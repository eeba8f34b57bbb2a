#include "set_port_forward_dialog.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtGui/QFontMetrics>
#include <QtGui/QRegularExpressionValidator>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include "app_localizations.h"
#include "l10n.h"
#include "button/pexa_button.h"
#include "pexa_path_define.h"
#include "switch/pexa_switch.h"
#include "pexa_theme_function.h"
#include "time_source.h"
#include "track_log.h"
#include "vn_logger.h"
#include "vn_window_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kWidth = 862;
constexpr int kHeight = 492;
constexpr int kRowHeight = 84;
constexpr qint64 kLimitNoticeMs = 8'000;
constexpr int kFieldWidth = 120;
constexpr int kFieldHeight = 36;
constexpr int kErrorTextWidth = 100;
constexpr int kPortMaxLength = 7;
constexpr int kHostMaxLength = 50;

// A field with an error: red border, and under it a red icon and the error cut to one line.
void setFieldError(QLineEdit* edit, QLabel* errorLabel, const std::optional<QString>& error) {
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  const QColor border = error ? theme.danger : theme.grey2;
  edit->setStyleSheet(u"QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 8px; background: %2; color: %3; }"
                      "QLineEdit:disabled { background: %4; color: %5; }"_s.arg(border.name(), theme.bg4.name(),
                                                                                 theme.text1.name(), theme.bg2.name(),
                                                                                 theme.text3.name()));
  // The text label sits in a line with its icon; the line shows only with an error.
  QWidget* errorLine = errorLabel->parentWidget();
  errorLine->setVisible(error.has_value());
  errorLabel->setVisible(error.has_value());
  if (!error) {
    errorLabel->clear();
    return;
  }
  QFont font = errorLabel->font();
  font.setPixelSize(12);
  errorLabel->setFont(font);
  errorLabel->setText(QFontMetrics(font).elidedText(*error, Qt::ElideRight, kErrorTextWidth));
  errorLabel->setStyleSheet(u"color: %1;"_s.arg(theme.danger.name()));
  errorLabel->setToolTip(*error);
  for (QLabel* icon : errorLine->findChildren<QLabel*>(u"fieldErrorIcon"_s)) {
    icon->setStyleSheet(u"background: %1; color: white; border-radius: 6px;"_s.arg(theme.danger.name()));
  }
}

SetPortForwardDialog::RulesFileSource& rulesFileSource() {
  static SetPortForwardDialog::RulesFileSource source;
  return source;
}

// The title bar's close button: an X that turns white on a highlighted square under the pointer.
class CloseButton final : public QWidget {
 public:
  explicit CloseButton(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setFixedSize(32, 32);
    setObjectName(u"portForwardClose"_s);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }
  bool hovered() const { return _hovered; }

 protected:
  void enterEvent(QEnterEvent*) override { _hovered = true; update(); }
  void leaveEvent(QEvent*) override { _hovered = false; update(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }
  void paintEvent(QPaintEvent*) override {
    const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_hovered) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(theme.danger);
      painter.drawRoundedRect(rect(), 6, 6);
    }
    painter.setPen(QPen(_hovered ? QColor(Qt::white) : theme.text2, 1.6));
    const QRectF cross = QRectF(rect()).adjusted(11, 11, -11, -11);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
  }

 private:
  std::function<void()> _onTap;
  bool _hovered = false;
};

QLabel* label(const QString& text, int px, QWidget* parent, bool bold = false) {
  auto* l = new QLabel(text, parent);
  QFont font = l->font();
  font.setPixelSize(px);
  font.setBold(bold);
  l->setFont(font);
  return l;
}

// A column title with its information icon and tooltip.
QWidget* headerTitle(const QString& text, const QString& tip, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(label(text, 14, box));
  auto* info = label(u"ⓘ"_s, 14, box);
  info->setToolTip(u"<div style='max-width:200px'>"_s + tip.toHtmlEscaped() + u"</div>"_s);
  info->setObjectName(u"tip"_s);
  layout->addWidget(info);
  layout->addStretch();
  return box;
}

// One dialog is shown at a time: it is modal over the window that opened it.
QPointer<SetPortForwardDialog>& shownDialog() {
  static QPointer<SetPortForwardDialog> dialog;
  return dialog;
}

}  // namespace

struct SetPortForwardDialog::RowWidgets {
  QWidget* row = nullptr;
  QLineEdit* localPort = nullptr;
  QLineEdit* host = nullptr;
  QLineEdit* remotePort = nullptr;
  QLabel* localPortError = nullptr;
  QLabel* hostError = nullptr;
  QLabel* remotePortError = nullptr;
  PortForwardEnableWidget* enable = nullptr;
  PexaButton* remove = nullptr;
};

PortForwardEnableWidget::PortForwardEnableWidget(bool enabled, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), _onChanged(std::move(onChanged)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PexaSwitch::Options options;
  options.enabled = enabled;
  options.sizeType = PexaSwitchSizeType::small;
  // The owner may refuse the new value and set the switch back from its callback.
  options.onChanged = [this](bool value) {
    setEnabledValue(value);
    if (_onChanged) _onChanged(value);
  };
  _switch = new PexaSwitch(options, this);
  layout->addWidget(_switch);
  layout->addStretch();
}

void PortForwardEnableWidget::setEnabledValue(bool enabled) {
  PexaSwitch::Options options = _switch->options();
  options.enabled = enabled;
  _switch->setOptions(options);
}

void SetPortForwardDialog::setRulesFileSource(RulesFileSource source) { rulesFileSource() = std::move(source); }

std::optional<QString> SetPortForwardDialog::rulesFile(const QString& remoteId) {
  if (rulesFileSource()) return rulesFileSource()(remoteId);
  return PPathDefine::getHostPortForwardFile(remoteId, VNWindowInfo::share().name);
}

SetPortForwardDialog::SetPortForwardDialog(QString remoteId, QList<PortForwardRow> rows, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), _remoteId(std::move(remoteId)), _rows(std::move(rows)) {
  if (_rows.isEmpty()) _rows << PortForwardRow{};
  setModal(true);
  setObjectName(u"setPortForwardDialog"_s);
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_TranslucentBackground);
  buildFrame();
  rebuildRows();
}

SetPortForwardDialog::~SetPortForwardDialog() = default;

void SetPortForwardDialog::buildFrame() {
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  const AppLocalizations& texts = l10n();
  auto* frame = new QWidget(this);
  frame->setObjectName(u"portForwardFrame"_s);
  frame->setGeometry(0, 0, kWidth, kHeight);
  frame->setStyleSheet(u"#portForwardFrame { background: %1; border-radius: 12px; }"_s.arg(theme.bg4.name()));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(24, 16, 24, 20);
  column->setSpacing(0);

  auto* titleBar = new QHBoxLayout();
  auto* title = label(texts.portforwardSetting(), 16, frame, true);
  title->setObjectName(u"portForwardTitle"_s);
  titleBar->addWidget(title);
  titleBar->addStretch();
  titleBar->addWidget(new CloseButton([this] { closeWithoutStart(); }, frame));
  column->addLayout(titleBar);
  column->addSpacing(12);

  auto* header = new QHBoxLayout();
  header->setSpacing(12);
  header->addWidget(headerTitle(texts.localPort(), texts.localPortTips(), frame), 3);
  header->addWidget(headerTitle(texts.remoteHost(), texts.remoteHostTips(), frame), 4);
  header->addWidget(headerTitle(texts.remotePort(), texts.remotePortTips(), frame), 3);
  _enableTitle = label(QString(), 14, frame);
  _enableTitle->setObjectName(u"enableTitle"_s);
  header->addWidget(_enableTitle, 2);
  auto* operate = label(texts.operate(), 14, frame);
  operate->setObjectName(u"operateTitle"_s);
  header->addWidget(operate, 1);
  column->addLayout(header);
  column->addSpacing(8);
  auto* divider = new QWidget(frame);
  divider->setFixedHeight(1);
  divider->setStyleSheet(u"background: %1;"_s.arg(theme.grey2.name()));
  column->addWidget(divider);

  _scroll = new QScrollArea(frame);
  _scroll->setObjectName(u"portForwardRows"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rowList = new QWidget();
  _rowList->setObjectName(u"portForwardRowList"_s);
  _rowList->setStyleSheet(u"#portForwardRowList { background: transparent; }"_s);
  _rowLayout = new QVBoxLayout(_rowList);
  _rowLayout->setContentsMargins(0, 0, 0, 0);
  _rowLayout->setSpacing(0);
  _scroll->setWidget(_rowList);
  _scroll->viewport()->setAutoFillBackground(false);
  column->addWidget(_scroll, 1);
  column->addSpacing(12);

  auto* bottom = new QHBoxLayout();
  PexaButtonOptions add;
  add.text = u"+  "_s + texts.addPortForwardRule();
  add.type = BtnType::border;
  add.size = BtnSize::middle;
  add.height = 36;
  add.textColor = theme.text1;
  add.onTap = [this] { addRow(); };
  auto* addButton = new PexaButton(add, frame);
  addButton->setObjectName(u"addPortForwardRule"_s);
  bottom->addWidget(addButton);
  bottom->addStretch();
  PexaButtonOptions start;
  start.text = texts.startPortForward();
  start.type = BtnType::primary;
  start.size = BtnSize::middle;
  start.height = 36;
  start.width = 120;
  start.onTap = [this] { handleStartForward(); };
  _startButton = new PexaButton(start, frame);
  _startButton->setObjectName(u"startPortForward"_s);
  bottom->addWidget(_startButton);
  column->addLayout(bottom);

  _limitNotice = new QWidget(this);
  _limitNotice->setObjectName(u"portForwardLimitNotice"_s);
  _limitNotice->setStyleSheet(
      u"#portForwardLimitNotice { background: %1; border-radius: 6px; }"_s.arg(theme.bg5.name()));
  auto* notice = new QHBoxLayout(_limitNotice);
  notice->setContentsMargins(12, 8, 16, 8);
  auto* icon = label(u"!"_s, 12, _limitNotice, true);
  icon->setFixedSize(16, 16);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(u"background: %1; color: white; border-radius: 8px;"_s.arg(theme.danger.name()));
  notice->addWidget(icon);
  notice->addWidget(label(texts.errorPortForward(), 14, _limitNotice));
  _limitNotice->adjustSize();
  _limitNotice->move((kWidth - _limitNotice->width()) / 2, 20);
  _limitNotice->hide();
}

void SetPortForwardDialog::rebuildRows() {
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  const AppLocalizations& texts = l10n();
  // Never called from inside a row (removal defers it), so the rows can go at once.
  for (const auto& widgets : _rowWidgets) delete widgets->row;
  _rowWidgets.clear();
  while (QLayoutItem* item = _rowLayout->takeAt(0)) delete item;
  for (int i = 0; i < _rows.size(); ++i) {
    const PortForwardRow& data = _rows.at(i);
    auto widgets = std::make_shared<RowWidgets>();
    widgets->row = new QWidget(_rowList);
    widgets->row->setObjectName(u"portForwardRow"_s);
    widgets->row->setFixedHeight(kRowHeight);
    auto* line = new QHBoxLayout(widgets->row);
    line->setContentsMargins(0, 12, 12, 0);
    line->setSpacing(12);
    auto field = [&](const QString& text, const std::optional<QString>& error, QLineEdit*& edit, QLabel*& errorLabel,
                     const QString& name, const QString& hint, bool digits, int stretch) {
      auto* box = new QWidget(widgets->row);
      auto* stack = new QVBoxLayout(box);
      stack->setContentsMargins(0, 0, 0, 0);
      stack->setSpacing(4);
      edit = new QLineEdit(text, box);
      edit->setObjectName(name);
      edit->setFixedSize(kFieldWidth, kFieldHeight);
      edit->setPlaceholderText(hint);
      // Ports take up to 7 digits (larger values are caught by the check); hosts printable ASCII.
      static const QRegularExpression digitsOnly(u"[0-9]{0,7}"_s);
      static const QRegularExpression printable(u"[\\x{21}-\\x{7E}]{0,50}"_s);
      edit->setValidator(new QRegularExpressionValidator(digits ? digitsOnly : printable, edit));
      edit->setMaxLength(digits ? kPortMaxLength : kHostMaxLength);
      edit->setInputMethodHints(digits ? Qt::ImhDigitsOnly : Qt::ImhNone);
      edit->installEventFilter(this);
      stack->addWidget(edit);
      auto* errorLine = new QWidget(box);
      auto* errorRow = new QHBoxLayout(errorLine);
      errorRow->setContentsMargins(0, 0, 0, 0);
      errorRow->setSpacing(4);
      auto* icon = label(u"!"_s, 9, errorLine, true);
      icon->setObjectName(u"fieldErrorIcon"_s);
      icon->setFixedSize(12, 12);
      icon->setAlignment(Qt::AlignCenter);
      errorRow->addWidget(icon);
      errorLabel = new QLabel(errorLine);
      errorLabel->setObjectName(name + u"Error"_s);
      errorRow->addWidget(errorLabel);
      errorRow->addStretch();
      stack->addWidget(errorLine);
      stack->addStretch();
      setFieldError(edit, errorLabel, error);
      line->addWidget(box, stretch);
    };
    field(data.localPort, data.localPortError, widgets->localPort, widgets->localPortError, u"localPort"_s,
          texts.pleaseInputLocalPort(), true, 3);
    field(data.host, data.hostError, widgets->host, widgets->hostError, u"host"_s, texts.pleaseInputRemoteHost(), false,
          4);
    field(data.remotePort, data.remotePortError, widgets->remotePort, widgets->remotePortError, u"remotePort"_s,
          texts.pleaseInputRemotePort(), true, 3);
    for (QLineEdit* edit : {widgets->localPort, widgets->host, widgets->remotePort}) edit->setEnabled(!data.enabled);
    widgets->enable = new PortForwardEnableWidget(data.enabled, [this, i](bool on) { setRowEnabled(i, on); },
                                                  widgets->row);
    auto* enableBox = new QVBoxLayout();
    enableBox->addWidget(widgets->enable);
    enableBox->addStretch();
    line->addLayout(enableBox, 2);
    PexaButtonOptions remove;
    remove.text = texts.delete_();
    remove.type = BtnType::noborder;
    remove.size = BtnSize::small;
    remove.height = 32;
    remove.width = 64;
    remove.textColor = theme.primary;
    remove.disabledTextColor = theme.text5;
    remove.disabled = _rows.size() < 2;
    remove.onTap = [this, i] { removeRow(i); };
    widgets->remove = new PexaButton(remove, widgets->row);
    widgets->remove->setObjectName(u"deleteRow"_s);
    auto* removeBox = new QVBoxLayout();
    removeBox->addWidget(widgets->remove, 0, Qt::AlignLeft);
    removeBox->addStretch();
    line->addLayout(removeBox, 1);
    _rowLayout->addWidget(widgets->row);
    _rowWidgets << widgets;
  }
  _rowLayout->addStretch();
  refreshCounts();
  // A rule file written elsewhere can hold more rows than the dialog adds: the tip keeps coming
  // back until they are deleted down to the limit.
  if (_rows.size() > PortForwardRows::kMaxRules && !_limitShown) {
    QTimer::singleShot(0, this, [this] { showLimitNotice(); });
  }
}

void SetPortForwardDialog::refreshRow(int index) {
  if (index < 0 || index >= _rows.size() || index >= _rowWidgets.size()) return;
  const PortForwardRow& data = _rows.at(index);
  const RowWidgets& widgets = *_rowWidgets.at(index);
  setFieldError(widgets.localPort, widgets.localPortError, data.localPortError);
  setFieldError(widgets.host, widgets.hostError, data.hostError);
  setFieldError(widgets.remotePort, widgets.remotePortError, data.remotePortError);
  for (QLineEdit* edit : {widgets.localPort, widgets.host, widgets.remotePort}) edit->setEnabled(!data.enabled);
  widgets.enable->setEnabledValue(data.enabled);
  refreshCounts();
}

void SetPortForwardDialog::clearFieldError(QObject* field) {
  for (int i = 0; i < _rowWidgets.size() && i < _rows.size(); ++i) {
    const RowWidgets& widgets = *_rowWidgets.at(i);
    PortForwardRow& row = _rows[i];
    std::optional<QString>* error = field == widgets.localPort    ? &row.localPortError
                                    : field == widgets.host       ? &row.hostError
                                    : field == widgets.remotePort ? &row.remotePortError
                                                                  : nullptr;
    if (!error) continue;
    if (error->has_value()) {
      error->reset();
      refreshRow(i);
    }
    return;
  }
}

bool SetPortForwardDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) clearFieldError(watched);
  return QDialog::eventFilter(watched, event);
}

void SetPortForwardDialog::refreshCounts() {
  _enableTitle->setText(l10n().enable() + u"（"_s + QString::number(PortForwardRows::enabledCount(_rows)) + u"）"_s);
  PexaButtonOptions start = _startButton->options();
  start.disabled = PortForwardRows::enabledCount(_rows) == 0;
  _startButton->setOptions(start);
}

void SetPortForwardDialog::takeEdits() {
  for (int i = 0; i < _rowWidgets.size() && i < _rows.size(); ++i) {
    _rows[i].localPort = _rowWidgets[i]->localPort->text();
    _rows[i].host = _rowWidgets[i]->host->text();
    _rows[i].remotePort = _rowWidgets[i]->remotePort->text();
  }
}

void SetPortForwardDialog::addRow() {
  takeEdits();
  if (_rows.size() >= PortForwardRows::kMaxRules) {
    showLimitNotice();
    return;
  }
  _rows << PortForwardRow{};
  rebuildRows();
  QTimer::singleShot(0, this, [this] { _scroll->verticalScrollBar()->setValue(_scroll->verticalScrollBar()->maximum()); });
}

void SetPortForwardDialog::removeRow(int index) {
  takeEdits();
  if (_rows.size() < 2 || index < 0 || index >= _rows.size()) return;
  _rows.removeAt(index);
  // The row's own button is deleted with it: rebuild once the tap has returned.
  QTimer::singleShot(0, this, [this] { rebuildRows(); });
}

void SetPortForwardDialog::setRowEnabled(int index, bool enabled) {
  if (index < 0 || index >= _rows.size()) return;
  takeEdits();
  PortForwardRow& row = _rows[index];
  row.enabled = enabled && PortForwardRows::checkRow(row, l10n().pleaseEnterValidIpAndPort());
  refreshRow(index);
}

QCoro::Task<> SetPortForwardDialog::loadLocalPortForward() {
  const QPointer<SetPortForwardDialog> self(this);
  const std::optional<QString> path = rulesFile(_remoteId);
  const QString remoteId = _remoteId;
  struct Loaded {
    std::optional<QList<PortForwardRow>> rows;
    QString error;
  };
  if (path) {
    QFuture<Loaded> reading = QtConcurrent::run([file = *path] {
      Loaded loaded;
      loaded.rows = PortForwardRows::load(file, &loaded.error);
      return loaded;
    });
    const Loaded loaded = co_await std::move(reading);
    if (!loaded.error.isEmpty()) {
      // The file stays as it is: only Start or Close writes it.
      VnLogger::error(u"[portforward_setting_widget] [loadLocalPortForward] the rule file of host "_s + remoteId +
                      u" is no JSON: "_s + loaded.error);
    } else if (self && loaded.rows && !loaded.rows->isEmpty()) {
      self->_rows = *loaded.rows;
      self->rebuildRows();
    }
  }
  if (!self) co_return;
  self->_rulesLoaded = true;
  Q_EMIT self->rulesLoaded();
}

void SetPortForwardDialog::showLimitNotice() {
  if (_limitShown) return;
  _limitShown = true;
  _limitNotice->show();
  _limitNotice->raise();
  _limitTimer = vn::toolkit::singleShot(kLimitNoticeMs, [this] {
    _limitShown = false;
    _limitNotice->hide();
    if (_rows.size() > PortForwardRows::kMaxRules) QTimer::singleShot(0, this, [this] { showLimitNotice(); });
  });
}

void SetPortForwardDialog::saveRows(bool logFailure) {
  const std::optional<QString> path = rulesFile(_remoteId);
  if (!path) return;
  if (!PortForwardRows::save(*path, _rows) && logFailure) {
    VnLogger::error(u"[portforward_setting_widget] [handleStartForward] fail error "_s + u"write failed"_s);
  }
}

void SetPortForwardDialog::handleStartForward() {
  takeEdits();
  saveRows(true);
  const bool anyError = PortForwardRows::check(_rows, l10n().pleaseEnterValidIpAndPort());
  if (anyError) {
    rebuildRows();
    return;
  }
  _result = PortForwardRows::result(_rows);
  TrackLog::Event event;
  event.clientPage = u"导航_设备"_s;
  event.action = u"设备列表_端口映射"_s;
  event.value = u"开始映射"_s;
  TrackLog::sendDataAnalysisEvent(event);
  accept();
}

void SetPortForwardDialog::closeWithoutStart() {
  takeEdits();
  saveRows(false);
  _result.reset();
  reject();
}

bool SetPortForwardDialog::closeIfShowing() {
  const QPointer<SetPortForwardDialog> dialog = shownDialog();
  shownDialog().clear();
  if (dialog.isNull() || !dialog->isVisible()) return false;
  dialog->_result.reset();
  dialog->reject();
  return true;
}

void SetPortForwardDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (_firstShown) return;
  _firstShown = true;
  shownDialog() = this;
  if (_rows.size() > PortForwardRows::kMaxRules) {
    QTimer::singleShot(0, this, [this] { showLimitNotice(); });
  }
  QTimer::singleShot(0, this, [this] {
    QCoro::Task<> loading = loadLocalPortForward();
    Q_UNUSED(loading)
  });
}

void SetPortForwardDialog::keyPressEvent(QKeyEvent* event) {
  // Escape closes like the close button, so the rows are kept.
  if (event->key() == Qt::Key_Escape) {
    closeWithoutStart();
    return;
  }
  QDialog::keyPressEvent(event);
}
