#include "remote_cmd_page.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app_localizations.h"
#include "extension_http_request_on_cmd_vm.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "remote_cmd_page_services.h"
#include "terminal_input.h"
#include "terminal_model.h"
#include "terminal_selection.h"
#include "terminal_view.h"
#include "time_source.h"
#include "ui_event_bus.h"

using namespace Qt::Literals::StringLiterals;
using vn::terminal::TerminalModel;
using vn::terminal::TerminalSelection;
using vn::terminal::TerminalView;

namespace {

vn::terminal::TerminalTextStyle consoleTextStyle() {
  vn::terminal::TerminalTextStyle style;
  style.fontSize = 13;
  style.height = 1.2;
  style.fontFamilies = {u"monospace"_s,
                        u"Menlo"_s,
                        u"Monaco"_s,
                        u"Consolas"_s,
                        u"Liberation Mono"_s,
                        u"Courier New"_s,
                        u"Noto Sans Mono CJK SC"_s,
                        u"Noto Sans Mono CJK TC"_s,
                        u"Noto Sans Mono CJK KR"_s,
                        u"Noto Sans Mono CJK JP"_s,
                        u"Noto Sans Mono CJK HK"_s,
                        u"Noto Color Emoji"_s,
                        u"Noto Sans Symbols"_s,
                        u"monospace"_s,
                        u"sans-serif"_s};
  return style;
}

}  // namespace

QString RemoteCMDPage::closeTargetId() { return u"kRemoteCMDWindowCloseTargetIdTag"_s; }

QString RemoteCMDPage::releaseEventName() { return u"SyncReleaseResource"_s; }

RemoteCMDPage::RemoteCMDPage(QString remoteId, CloseRegistration closeRegistration, QWidget* parent)
    : QWidget(parent),
      _remoteId(std::move(remoteId)),
      _closeRegistration(std::move(closeRegistration)),
      _services(RemoteCmdPageServices::installed()) {
  setObjectName(u"remoteCmdPage"_s);
  setAutoFillBackground(true);
  // 1. The connect screen gets the quit question.
  if (_closeRegistration) {
    QPointer<RemoteCMDPage> self(this);
    _closeRegistration([self] {
      if (self) self->showQuitDialog();
    });
  }
  // 2. The terminal.
  auto input = std::make_shared<TerminalInput>([this](int key) { _onKey(key); });
  _terminal = new TerminalModel(kScrollbackLines, input, this);
  _terminal->onOutput = [this](const QString& data) { _onOutput(data); };
  _controller = new TerminalSelection(this);
  _view = new TerminalView(_terminal, _controller, this);
  _view->setObjectName(u"remoteCmdTerminal"_s);
  _view->setTextStyle(consoleTextStyle());
  _view->setAutofocus(true);
  _view->setMinimumColumns(kMinimumColumns);
  _view->setMinimumRows(kMinimumRows);
  _view->setOnSecondaryTapUp([this](QPoint) { _onSecondaryTapUp(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_view);
  _applyTheme();
  // 3. The view model.
  _cmdVM = RemoteCmdVM::create(_remoteId);
  _cmdVM->setDelegate(this, this);
  connect(_cmdVM.get(), &RemoteCmdVM::consoleClosed, this, &RemoteCMDPage::_onConsoleClose);
  _cmdVM->changeScreenSize();
  // 4. The session window's release of its sessions.
  {
    QPointer<RemoteCMDPage> self(this);
    VNPluginMgr::share().onEventCallback(
        releaseEventName(),
        [self](QVariant) -> QCoro::Task<QVariant> {
          if (self) self->_runReleaseResource();
          co_return QVariant();
        },
        PluginType::cmd, _remoteId);
  }
  // 5. The tool server's console commands.
  {
    QPointer<RemoteCMDPage> self(this);
    _sub = UIEventBus::share().on([self](const VNUIEvent& event, std::shared_ptr<UIEventCompleter> completer) {
      if (!self) return;
      if (event.feature != u"cmd2"_s && event.feature != u"cmd"_s) return;
      self->_handleRequest(event, completer);
    });
  }
  // 6.
  _active = true;
}

RemoteCMDPage::~RemoteCMDPage() { _dispose(); }

void RemoteCMDPage::_dispose() {
  if (!_mounted) return;
  _mounted = false;
  if (_renderTimer) _renderTimer->cancel();
  if (_repaintTimer) _repaintTimer->cancel();
  _disconnect();
  UIEventBus::share().off(_sub);
  _cmdVM->dispose();
  VNPluginMgr::share().offEventCallback(releaseEventName(), PluginType::cmd, _remoteId);
  _active = false;
}

void RemoteCMDPage::_applyTheme() {
  vn::terminal::TerminalTheme theme;
  theme.foreground = QColor::fromRgba(0xFFCCCCCC);
  theme.cursor = QColor::fromRgba(0xFFCCCCCC);
  theme.selection = QColor::fromRgba(0x80808080);
  theme.background = _backgroundColor;
  const std::array<QRgb, 16> ansi = CmdCovertModel::ansiColors();
  for (size_t i = 0; i < ansi.size(); ++i) theme.ansi[i] = QColor::fromRgb(ansi[i]);
  theme.searchHitBackground = QColor::fromRgba(0xFFFFFF00);
  theme.searchHitBackgroundCurrent = QColor::fromRgba(0xFF808080);
  theme.searchHitForeground = QColor::fromRgba(0xFF000000);
  _view->setTheme(theme);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, _backgroundColor);
  setPalette(palette);
}

// --- Rendering --------------------------------------------------------------------------------

void RemoteCMDPage::showCmdInfo(const QString& text, int column, int row) {
  if (_consoleClosed) return;
  _pendingText = text;
  _pendingCursorColumn = column;
  _pendingCursorRow = row;
  _scheduleRender();
}

void RemoteCMDPage::changeCursor(int column, int row) {
  if (_consoleClosed) return;
  _applyCursor(column, row);
  _requestCursorRepaint();
  if (_pendingText || (_renderTimer && _renderTimer->isActive())) {
    _pendingCursorColumn = column;
    _pendingCursorRow = row;
    _scheduleRender();
  }
}

void RemoteCMDPage::_scheduleRender() {
  if (_renderTimer && _renderTimer->isActive()) return;
  QPointer<RemoteCMDPage> self(this);
  _renderTimer = vn::toolkit::singleShot(kRenderDelayMs, [self] {
    if (!self) return;
    self->_renderTimer.reset();
    self->_flushRender();
  });
}

void RemoteCMDPage::_flushRender() {
  if (!_mounted) return;
  const std::optional<QString> text = std::exchange(_pendingText, std::nullopt);
  const std::optional<int> column = std::exchange(_pendingCursorColumn, std::nullopt);
  const std::optional<int> row = std::exchange(_pendingCursorRow, std::nullopt);
  if (text) _applyResultData(*text);
  if (column && row) {
    _applyCursor(*column, *row);
    _requestCursorRepaint();
  }
}

void RemoteCMDPage::_applyResultData(const QString& text) {
  if (text == _lastRenderedText) return;
  if (!_lastRenderedText.isEmpty() && text.startsWith(_lastRenderedText)) {
    _terminal->setCursor(_tailColumn, _tailRow);
    _terminal->write(text.mid(_lastRenderedText.size()));
  } else {
    _terminal->clearBuffer();
    _terminal->setCursor(0, 0);
    if (!text.isEmpty()) _terminal->write(text);
  }
  _lastRenderedText = text;
  _tailColumn = _terminal->cursorX();
  _tailRow = _terminal->cursorY();
  const int dataLine = _cmdVM->dataLine();
  _bottomRowNumber = dataLine >= 1 ? dataLine - 1 : 0;
  _bottomViewportRow = _terminal->cursorY();
}

void RemoteCMDPage::_applyCursor(int column, int row) {
  const int offset = std::clamp(_bottomRowNumber - _bottomViewportRow, 0, std::max(0, _bottomRowNumber));
  const int viewportRow = std::max(0, row - offset);
  _terminal->setCursor(column, viewportRow);
}

void RemoteCMDPage::_requestCursorRepaint() {
  if (!_mounted || _repaintPending) return;
  _repaintPending = true;
  QPointer<RemoteCMDPage> self(this);
  // At most one a frame: a flood moves the cursor with every report, and painting for each of
  // them would leave the window no time for the user's keys.
  const qint64 now = vn::toolkit::monotonicMs();
  const qint64 delay = _lastCursorRepaintMs < 0 ? 0 : std::clamp<qint64>(kRenderDelayMs - (now - _lastCursorRepaintMs), 0, kRenderDelayMs);
  _repaintTimer = vn::toolkit::singleShot(delay, [self] {
    if (!self) return;
    self->_repaintPending = false;
    self->_lastCursorRepaintMs = vn::toolkit::monotonicMs();
    if (self->_mounted) self->_view->viewport()->update();
  });
}

// --- Input ------------------------------------------------------------------------------------

void RemoteCMDPage::_onKey(int virtualKey) {
  if (_consoleClosed) return;
  _cmdVM->sendKeyString(virtualKey);
}

void RemoteCMDPage::_onOutput(const QString& data) {
  if (_consoleClosed) return;
  const qsizetype n = data.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = data.at(i).unicode();
    if (c == 13 || c == 10) {
      const char16_t other = c == 13 ? 10 : 13;
      if (i + 1 < n && data.at(i + 1).unicode() == other) ++i;
      const QString line = _typedLine.trimmed();
      if (!line.isEmpty() && _services->addHistoryCommand) _services->addHistoryCommand(line);
      _typedLine.clear();
      _cmdVM->sendKeyString(13);
      continue;
    }
    if (c == 8 || c == 127) {
      if (!_typedLine.isEmpty()) _typedLine.chop(QChar::isLowSurrogate(_typedLine.back().unicode()) ? 2 : 1);
      _cmdVM->sendString(QString(QChar(c)));
      continue;
    }
    // A character outside the basic plane goes out whole, never as two halves.
    QString unit{QChar(c)};
    if (QChar::isHighSurrogate(c) && i + 1 < n && data.at(i + 1).isLowSurrogate()) unit += data.at(++i);
    _typedLine += unit;
    _cmdVM->sendString(unit);
  }
}

void RemoteCMDPage::_onSecondaryTapUp() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (_controller->hasSelection()) {
    clipboard->setText(_controller->text(*_terminal));
    _controller->clearSelection();
    return;
  }
  const QString text = clipboard->text();
  if (!text.isEmpty()) _terminal->paste(text);
}

// --- Life cycle -------------------------------------------------------------------------------

void RemoteCMDPage::onBgColorChanged(const QColor& color) {
  if (!_mounted || color == _backgroundColor) return;
  _backgroundColor = color;
  _applyTheme();
  update();
}

void RemoteCMDPage::_onConsoleClose() {
  if (_consoleClosed) return;
  // What the console printed last is still shown before its end.
  if (_renderTimer) _renderTimer->cancel();
  _renderTimer.reset();
  _flushRender();
  _consoleClosed = true;
  // One dim line (the console's grey) below the console's last cursor position.
  _terminal->write(u"\r\n\x1b[90m"_s + l10n().cmdConsoleClosed() + u"\x1b[0m"_s);
}

void RemoteCMDPage::_disconnect() {
  if (_services->disconnect) _services->disconnect(PluginType::cmd, _remoteId);
}

void RemoteCMDPage::_runReleaseResource() {
  _cmdVM->setDelegate(nullptr);
  _disconnect();
  _closePage();
}

void RemoteCMDPage::_closePage() {
  if (!_services->closePage) return;
  QPointer<RemoteCMDPage> self(this);
  _services->closePage(closeTargetId(), [self] {
    if (!self) return;
    vn::kit::popKitRoute(self);
    if (self) vn::kit::popKitRoute(self);
  });
}

void RemoteCMDPage::showQuitDialog() {
  if (!_services->showQuitDialog) return;
  QPointer<RemoteCMDPage> self(this);
  _services->showQuitDialog(this, [self] {
    if (!self) return;
    self->_cmdVM->setDelegate(nullptr);
    self->_disconnect();
    self->_closePage();
  });
}

void RemoteCMDPage::_handleRequest(const VNUIEvent& event, const std::shared_ptr<UIEventCompleter>& completer) {
  if (!_active) return;
  ExtensionHttpRequestOnCmdVM::handleRequest(_cmdVM, event, completer);
}
