#include "console_session.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "live_console.h"
#include "standin_core.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

constexpr int kColumns = LiveConsole::kColumns;
constexpr int kRows = LiveConsole::kRows;
// A report before more rows scroll out than the window holds, so no row is skipped.
constexpr int kScrollReportLimit = kRows - 5;
// The console's default attribute: white on black.
constexpr int kDefaultAttribute = 0x07;
constexpr int kTrailingHalf = 0x0200;

// The console palette index of an ANSI colour index (black red green yellow blue magenta cyan
// white, then the bright ones).
int consoleIndexOfAnsi(int ansi) {
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[ansi & 7] + (ansi >= 8 ? 8 : 0);
}

int attributeOf(const VTermScreenCell& cell) {
  int fg = 7;
  if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx < 16) {
    fg = consoleIndexOfAnsi(cell.fg.indexed.idx);
    // Bold text in a normal colour shows the bright colour, as a console does.
    if (cell.attrs.bold && cell.fg.indexed.idx < 8) fg += 8;
  }
  int bg = 0;
  if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx < 16) {
    bg = consoleIndexOfAnsi(cell.bg.indexed.idx);
  }
  if (cell.attrs.reverse) std::swap(fg, bg);
  return fg | (bg << 4);
}

QJsonObject consoleHalves(qint64 h, qint64 l) { return QJsonObject{{u"h"_s, h}, {u"l"_s, l}}; }

qint64 pack(int low, int high) {
  return static_cast<qint64>((static_cast<uint32_t>(static_cast<uint16_t>(low))) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}

QJsonObject post(uint32_t id, int type, const QJsonArray& args) {
  return QJsonObject{{u"cmd"_s, u"post"_s},
                     {u"header"_s, QJsonObject{{u"scope"_s, 5}, {u"type"_s, type}, {u"id"_s, qint64(id)},
                                               {u"reserved"_s, 0}, {u"args"_s, args}}}};
}

void send(const QJsonObject& command) {
  const QString error = StandinCore::instance().post(command);
  if (!error.isEmpty()) std::fprintf(stderr, "[core standin] console post: %s\n", error.toUtf8().constData());
}

QString consoleHome() {
  const QByteArray configured = qgetenv("VN_STANDIN_CONSOLE_HOME");
  if (!configured.isEmpty()) {
    const QString home = QString::fromLocal8Bit(configured);
    QDir().mkpath(home);
    return home;
  }
  QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/vn-console-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return QDir::tempPath();
  return QString::fromLocal8Bit(pattern);
}

}  // namespace

ConsoleSession::ConsoleSession(uint32_t pluginId) : _pluginId(pluginId) {
  _vt = vterm_new(kRows, kColumns);
  vterm_set_utf8(_vt, 1);
  _screen = vterm_obtain_screen(_vt);
  static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, &ConsoleSession::pushLine, nullptr};
  vterm_screen_set_callbacks(_screen, &callbacks, this);
  vterm_screen_reset(_screen, 1);
}

ConsoleSession::~ConsoleSession() {
  stop();
  vterm_free(_vt);
}

int ConsoleSession::pushLine(int, const VTermScreenCell*, void* user) {
  auto* self = static_cast<ConsoleSession*>(user);
  // A row scrolled into the buffer: the window moves down. A window pinned at the buffer's end
  // would change rows under a rectangle that no longer moves, which a viewer keyed by row cannot
  // follow; a full buffer therefore drops its saved lines, as erasing them does, and the window
  // starts again at the buffer's top.
  if (self->_windowTop + kRows >= LiveConsole::kBufferLines) {
    self->_windowTop = 0;
  } else {
    ++self->_windowTop;
  }
  ++self->_scrolledSinceReport;
  return 1;
}

bool ConsoleSession::start() {
  const QByteArray home = consoleHome().toLocal8Bit();
  const QByteArray shell = qgetenv("VN_STANDIN_CONSOLE_SHELL");
  struct winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::fprintf(stderr, "[core standin] console: forkpty failed: %s\n", std::strerror(errno));
    return false;
  }
  if (child == 0) {
    // The child: only async-signal-safe work until exec.
    if (::chdir(home.constData()) != 0) _exit(126);
    ::setenv("HOME", home.constData(), 1);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("HISTFILE", "/dev/null", 1);
    ::setenv("PS1", R"(C:\\Users\\demo>)", 1);
    ::setenv("BASH_FUNC_dir%%", "() {  ls -l \"$@\"\n}", 1);
    ::unsetenv("PROMPT_COMMAND");
    if (!shell.isEmpty()) {
      ::execl("/bin/sh", "sh", "-c", shell.constData(), static_cast<char*>(nullptr));
    } else {
      ::execl("/bin/bash", "bash", "--noprofile", "--norc", "-i", static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  _master = master;
  _child = child;
  {
    std::lock_guard lock(_mutex);
    // A console opens with a line above its first prompt.
    const QByteArray banner = QByteArrayLiteral("Vornic demo console\r\n\r\n");
    vterm_input_write(_vt, banner.constData(), static_cast<size_t>(banner.size()));
  }
  _reader = std::thread([this] { readLoop(); });
  return true;
}

bool ConsoleSession::write(const QByteArray& bytes) {
  if (_master < 0 || _stopping || _ended) return false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

void ConsoleSession::report() {
  std::lock_guard lock(_mutex);
  _rectReported = false;
  postWindowLocked();
}

void ConsoleSession::stop() {
  if (_stopped.exchange(true)) return;
  _stopping = true;
  if (_child > 0) ::kill(_child, SIGHUP);
  if (_reader.joinable()) _reader.join();
  if (_master >= 0) ::close(_master);
  _master = -1;
  if (_child > 0) {
    ::kill(_child, SIGKILL);
    ::waitpid(_child, nullptr, 0);
  }
  _child = -1;
}

void ConsoleSession::readLoop() {
  char buffer[8192];
  while (!_stopping) {
    struct pollfd fd{_master, POLLIN, 0};
    const int ready = ::poll(&fd, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    const ssize_t n = ::read(_master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the shell ended (EIO once the last holder of the terminal closed it)
    feed(QByteArray(buffer, n));
  }
  if (_stopping) return;
  _ended = true;
  send(post(_pluginId, 3, QJsonArray{}));
}

void ConsoleSession::feed(const QByteArray& bytes) {
  std::lock_guard lock(_mutex);
  // Line by line, reporting before more rows scroll out than the window can show.
  qsizetype from = 0;
  while (from < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', from);
    end = end < 0 ? bytes.size() : end + 1;
    const QByteArray piece = bytes.mid(from, end - from);
    vterm_input_write(_vt, piece.constData(), static_cast<size_t>(piece.size()));
    // Erasing the saved lines (what `clear` ends with) puts the window back at the buffer's top.
    if (piece.contains("\x1b[3J")) {
      _windowTop = 0;
      _scrolledSinceReport = 0;
    }
    if (_scrolledSinceReport >= kScrollReportLimit) postWindowLocked();
    from = end;
  }
  postWindowLocked();
}

QByteArray ConsoleSession::windowCellsLocked() const {
  QByteArray cells;
  cells.reserve(kRows * kColumns * 4);
  for (int row = 0; row < kRows; ++row) {
    uint16_t previous = u' ';
    int previousAttribute = kDefaultAttribute;
    for (int col = 0; col < kColumns; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(_screen, VTermPos{row, col}, &cell);
      uint16_t code = 0;
      int attribute = 0;
      if (cell.chars[0] == 0xFFFFFFFFu) {
        code = previous;
        attribute = previousAttribute | kTrailingHalf;
      } else {
        const uint32_t ch = cell.chars[0];
        code = ch == 0 ? u' ' : (ch > 0xFFFF ? 0xFFFD : static_cast<uint16_t>(ch));
        attribute = attributeOf(cell);
        previous = code;
        previousAttribute = attribute;
      }
      cells.append(static_cast<char>(code & 0xFF));
      cells.append(static_cast<char>(code >> 8));
      cells.append(static_cast<char>(attribute & 0xFF));
      cells.append(static_cast<char>(attribute >> 8));
    }
  }
  return cells;
}

void ConsoleSession::postWindowLocked() {
  if (_stopping || _ended) return;
  _scrolledSinceReport = 0;
  const int top = _windowTop;
  const int bottom = top + kRows - 1;
  const QJsonObject rect = consoleHalves(pack(0, top), pack(kColumns - 1, bottom));
  if (!_rectReported || _reportedTop != top) {
    send(post(_pluginId, 4, QJsonArray{consoleHalves(0, 0), consoleHalves(0, kDefaultAttribute), rect}));
    _rectReported = true;
    _reportedTop = top;
  }
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(_vt), &cursor);
  // The cursor first: a console's rows are taken only once its cursor is known.
  send(post(_pluginId, 6,
            QJsonArray{consoleHalves(pack(kColumns, LiveConsole::kBufferLines), pack(cursor.col, top + cursor.row)),
                       consoleHalves(pack(kColumns, kRows), kDefaultAttribute), rect}));
  QJsonObject cells = post(_pluginId, 5, QJsonArray{});
  cells.insert(u"payload"_s, QJsonArray{QJsonObject{{u"bytes"_s, QString::fromLatin1(windowCellsLocked().toHex())}}});
  send(cells);
}

}  // namespace vn::core_standin
