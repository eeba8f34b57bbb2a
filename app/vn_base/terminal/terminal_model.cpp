#include "terminal_model.h"

#include <vterm.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace vn::terminal {

namespace {

TerminalColor fromVterm(const VTermColor& color) {
  TerminalColor out;
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return out;
  if (VTERM_COLOR_IS_INDEXED(&color)) {
    out.kind = TerminalColor::Kind::indexed;
    out.index = color.indexed.idx;
  } else {
    out.kind = TerminalColor::Kind::rgb;
    out.rgb = qRgb(color.rgb.red, color.rgb.green, color.rgb.blue);
  }
  return out;
}

TerminalCell fromVterm(const VTermScreenCell& cell) {
  TerminalCell out;
  // libvterm marks the right half of a wide character with an all-ones character.
  out.ch = cell.chars[0] > 0x10FFFF ? 0 : cell.chars[0];
  out.width = static_cast<uint8_t>(std::max(1, static_cast<int>(cell.width)));
  out.bold = cell.attrs.bold != 0;
  out.italic = cell.attrs.italic != 0;
  out.underline = cell.attrs.underline != 0;
  out.reverse = cell.attrs.reverse != 0;
  out.fg = fromVterm(cell.fg);
  out.bg = fromVterm(cell.bg);
  return out;
}

}  // namespace

struct TerminalModel::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  std::deque<std::vector<TerminalCell>> scrollback;
  int maxLines = 1000;
  bool dirty = false;
  bool altscreen = false;

  static int damage(VTermRect, void* user) { return static_cast<Impl*>(user)->markDirty(); }
  static int moveCursor(VTermPos, VTermPos, int, void* user) { return static_cast<Impl*>(user)->markDirty(); }
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) {
      self->altscreen = value->boolean != 0;
      self->dirty = true;
    }
    return 1;
  }
  static int pushLine(int cols, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<Impl*>(user);
    std::vector<TerminalCell> line;
    line.reserve(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) line.push_back(fromVterm(cells[i]));
    self->scrollback.push_back(std::move(line));
    while (static_cast<int>(self->scrollback.size()) > self->maxLines) self->scrollback.pop_front();
    self->dirty = true;
    return 1;
  }
  static int popLine(int cols, VTermScreenCell* cells, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (self->scrollback.empty()) return 0;
    const std::vector<TerminalCell> line = std::move(self->scrollback.back());
    self->scrollback.pop_back();
    for (int i = 0; i < cols; ++i) {
      VTermScreenCell& cell = cells[i];
      cell = VTermScreenCell{};
      const TerminalCell source = i < static_cast<int>(line.size()) ? line[static_cast<size_t>(i)] : TerminalCell{};
      cell.chars[0] = source.ch;
      cell.width = static_cast<char>(source.width);
      vterm_state_get_default_colors(self->state, &cell.fg, &cell.bg);
    }
    self->dirty = true;
    return 1;
  }
  int markDirty() {
    dirty = true;
    return 1;
  }
  void feed(const QByteArray& bytes) {
    if (!bytes.isEmpty()) vterm_input_write(vt, bytes.constData(), static_cast<size_t>(bytes.size()));
    vterm_screen_flush_damage(screen);
  }
};

TerminalModel::TerminalModel(int maxLines, std::shared_ptr<TerminalInputHandler> inputHandler, QObject* parent)
    : QObject(parent),
      _maxLines(std::max(0, maxLines)),
      _inputHandler(inputHandler ? std::move(inputHandler) : defaultInputHandler()),
      _impl(std::make_unique<Impl>()) {
  _impl->maxLines = _maxLines;
  _impl->vt = vterm_new(24, 80);
  vterm_set_utf8(_impl->vt, 1);
  _impl->screen = vterm_obtain_screen(_impl->vt);
  _impl->state = vterm_obtain_state(_impl->vt);
  static const VTermScreenCallbacks callbacks = {
      &Impl::damage, nullptr, &Impl::moveCursor, &Impl::setTermProp, nullptr, nullptr, &Impl::pushLine, &Impl::popLine};
  vterm_screen_set_callbacks(_impl->screen, &callbacks, _impl.get());
  vterm_screen_set_damage_merge(_impl->screen, VTERM_DAMAGE_SCROLL);
  // Full-screen programs (top, less, an editor) draw on the alternate screen; leaving them brings
  // back the screen they left, and their rows never enter the scroll-back.
  vterm_screen_enable_altscreen(_impl->screen, 1);
  vterm_screen_reset(_impl->screen, 1);
}

TerminalModel::~TerminalModel() { vterm_free(_impl->vt); }

namespace {

// UTF-8 of `text` with every unpaired surrogate as U+FFFD, the character a terminal shows for
// what it cannot decode (a plain conversion would show '?').
QByteArray utf8WithReplacement(const QString& text) {
  bool lone = false;
  for (qsizetype i = 0; i < text.size() && !lone; ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate()) {
      lone = true;
    }
  }
  if (!lone) return text.toUtf8();
  QString mended;
  mended.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      mended += c;
      mended += text.at(++i);
    } else {
      mended += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
    }
  }
  return mended.toUtf8();
}

}  // namespace

void TerminalModel::write(const QString& text) {
  _impl->dirty = false;
  _impl->feed(utf8WithReplacement(text));
  Q_EMIT written(text);
  if (_impl->dirty) Q_EMIT changed();
}

void TerminalModel::clearBuffer() {
  _impl->scrollback.clear();
  _impl->feed(QByteArrayLiteral("\x1b[H\x1b[2J"));
  _impl->scrollback.clear();
  Q_EMIT changed();
}

void TerminalModel::setCursor(int column, int row) {
  const int r = std::clamp(row, 0, rows() - 1);
  const int c = std::clamp(column, 0, columns() - 1);
  _impl->feed("\x1b[" + QByteArray::number(r + 1) + ';' + QByteArray::number(c + 1) + 'H');
  Q_EMIT changed();
}

int TerminalModel::cursorX() const {
  VTermPos pos;
  vterm_state_get_cursorpos(_impl->state, &pos);
  return pos.col;
}

int TerminalModel::cursorY() const {
  VTermPos pos;
  vterm_state_get_cursorpos(_impl->state, &pos);
  return pos.row;
}

void TerminalModel::paste(const QString& text) {
  if (!text.isEmpty()) emitOutput(text);
}

void TerminalModel::pasteClipboardText(const QString& text) {
  if (text.isEmpty()) return;
  // Line ends as the Return key sends them.
  QString data = text;
  data.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  data.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  if (bracketedPaste()) {
    // The pasted text cannot end the bracket early and have the rest run as typed commands.
    data.remove(QStringLiteral("\x1b[201~"));
    data = QStringLiteral("\x1b[200~") + data + QStringLiteral("\x1b[201~");
  }
  emitOutput(data);
}

bool TerminalModel::bracketedPaste() const {
  // libvterm keeps the mode to itself; it shows in what it would send at a paste's start.
  char buffer[64];
  while (vterm_output_read(_impl->vt, buffer, sizeof buffer) > 0) {
  }
  vterm_keyboard_start_paste(_impl->vt);
  const size_t n = vterm_output_read(_impl->vt, buffer, sizeof buffer);
  while (vterm_output_read(_impl->vt, buffer, sizeof buffer) > 0) {
  }
  return QByteArray(buffer, static_cast<qsizetype>(n)) == QByteArrayLiteral("\x1b[200~");
}

bool TerminalModel::alternateScreen() const { return _impl->altscreen; }

bool TerminalModel::keyInput(const TerminalKeyEvent& event) {
  const std::optional<QString> text = _inputHandler ? _inputHandler->call(event) : std::nullopt;
  if (!text) return false;
  if (!text->isEmpty()) emitOutput(*text);
  return true;
}

void TerminalModel::emitOutput(const QString& data) {
  if (onOutput) onOutput(data);
}

void TerminalModel::resize(int columns, int rows) {
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  if (columns == this->columns() && rows == this->rows()) return;
  vterm_set_size(_impl->vt, rows, columns);
  vterm_screen_flush_damage(_impl->screen);
  if (onResize) onResize(columns, rows);
  Q_EMIT changed();
}

int TerminalModel::columns() const {
  int rows = 0;
  int cols = 0;
  vterm_get_size(_impl->vt, &rows, &cols);
  return cols;
}

int TerminalModel::rows() const {
  int rows = 0;
  int cols = 0;
  vterm_get_size(_impl->vt, &rows, &cols);
  return rows;
}

int TerminalModel::scrollbackLines() const { return static_cast<int>(_impl->scrollback.size()); }

TerminalCell TerminalModel::cellAt(int line, int column) const {
  if (line < 0 || column < 0) return {};
  const int back = scrollbackLines();
  if (line < back) {
    const auto& stored = _impl->scrollback[static_cast<size_t>(line)];
    return column < static_cast<int>(stored.size()) ? stored[static_cast<size_t>(column)] : TerminalCell{};
  }
  const int row = line - back;
  if (row >= rows() || column >= columns()) return {};
  VTermScreenCell cell;
  if (vterm_screen_get_cell(_impl->screen, VTermPos{row, column}, &cell) == 0) return {};
  return fromVterm(cell);
}

QString TerminalModel::lineText(int line) const {
  QString text;
  const int cols = (line < scrollbackLines())
                       ? static_cast<int>(_impl->scrollback[static_cast<size_t>(std::max(0, line))].size())
                       : columns();
  for (int col = 0; col < cols; ++col) {
    const TerminalCell cell = cellAt(line, col);
    if (cell.ch == 0) {
      // The right half of a wide character has no character of its own.
      if (col > 0 && cellAt(line, col - 1).width == 2) continue;
      text += u' ';
      continue;
    }
    const char32_t ch = cell.ch;
    text += QString::fromUcs4(&ch, 1);
  }
  while (text.endsWith(u' ')) text.chop(1);
  return text;
}

}  // namespace vn::terminal
