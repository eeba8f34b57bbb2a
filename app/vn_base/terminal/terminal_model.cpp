#include "terminal_model.h"

#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "terminal_keyboard.h"

namespace vn::terminal {

namespace {

// libvterm's mark for the right half of a wide character.
constexpr char32_t kWideTail = 0xFFFFFFFF;
// Shorter runs of text cost more to paint beside the parser (a cursor movement) than they save.
constexpr size_t kShortestRun = 8;
// The answer to the tertiary device attributes: a terminal unit id of zeros.
constexpr char kTertiaryAttributes[] = "\x1bP!|00000000\x1b\\";

enum CellAttr : uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kReverse = 8, kProtected = 16 };

// A colour in four bytes and its kind: the index or the RGB value.
struct CellColor {
  uint32_t value = 0;
  TerminalColor::Kind kind = TerminalColor::Kind::defaultColor;

  TerminalColor toTerminal() const {
    TerminalColor out;
    out.kind = kind;
    if (kind == TerminalColor::Kind::indexed) out.index = static_cast<uint8_t>(value);
    if (kind == TerminalColor::Kind::rgb) out.rgb = value;
    return out;
  }
};

// A cell as the screen keeps it, in 16 bytes (the scroll-back is most of the model's memory and
// of its cache misses): what libvterm's own screen keeps of a cell, so that the right half of a
// wide character keeps the attributes it had (as libvterm's does).
struct Cell {
  char32_t ch = 0;
  uint32_t fg = 0;
  uint32_t bg = 0;
  TerminalColor::Kind fgKind = TerminalColor::Kind::defaultColor;
  TerminalColor::Kind bgKind = TerminalColor::Kind::defaultColor;
  uint8_t attrs = 0;
  // Keeps the cell padding-free, so that a cell copies as two words.
  uint8_t spare = 0;

  void setFg(const CellColor& color) {
    fg = color.value;
    fgKind = color.kind;
  }
  void setBg(const CellColor& color) {
    bg = color.value;
    bgKind = color.kind;
  }
};
static_assert(sizeof(Cell) == 16);
static_assert(static_cast<int>(TerminalColor::Kind::defaultColor) == 0,
              "a blank cell of the default pen is all zero bytes");
using Row = std::vector<Cell>;

uint64_t loadWord(const unsigned char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Whether all eight bytes of `word` are printable ASCII (0x20 to 0x7E): none has its top bit, none
// is below 0x20 (subtracting 0x20 from such a byte borrows into its top bit) and none is 0x7F
// (adding one to it sets its top bit).
bool printableAscii(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kTops = 0x8080808080808080ULL;
  if ((word & kTops) != 0) return false;
  return ((((word - 0x20 * kOnes) & ~word) | (word + kOnes)) & kTops) == 0;
}

// Whether `cell` is all zero bytes: blank, in the default pen and attributes.
bool zeroCell(const Cell& cell) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&cell);
  return (loadWord(bytes) | loadWord(bytes + 8)) == 0;
}

// The cells of `row` up to the last one that is not blank in the default pen. Scrolled lines are
// trimmed so, mostly past half a row of blanks: four cells are tested at once.
size_t usedCells(const Row& row) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(row.data());
  size_t used = row.size();
  for (; used >= 4; used -= 4) {
    const unsigned char* at = bytes + (used - 4) * sizeof(Cell);
    const uint64_t any = loadWord(at) | loadWord(at + 8) | loadWord(at + 16) | loadWord(at + 24) | loadWord(at + 32) |
                         loadWord(at + 40) | loadWord(at + 48) | loadWord(at + 56);
    if (any != 0) break;
  }
  while (used > 0 && zeroCell(row[used - 1])) --used;
  return used;
}

CellColor fromVterm(const VTermColor& color) {
  CellColor out;
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return out;
  if (VTERM_COLOR_IS_INDEXED(&color)) {
    out.kind = TerminalColor::Kind::indexed;
    out.value = color.indexed.idx;
  } else {
    out.kind = TerminalColor::Kind::rgb;
    out.value = qRgb(color.rgb.red, color.rgb.green, color.rgb.blue);
  }
  return out;
}

TerminalCell toTerminalCell(const Row& row, int column, bool reverse) {
  const Cell& cell = row[static_cast<size_t>(column)];
  TerminalCell out;
  out.ch = cell.ch > 0x10FFFF ? 0 : cell.ch;
  const size_t next = static_cast<size_t>(column) + 1;
  out.width = next < row.size() && row[next].ch == kWideTail ? 2 : 1;
  out.bold = (cell.attrs & kBold) != 0;
  out.italic = (cell.attrs & kItalic) != 0;
  out.underline = (cell.attrs & kUnderline) != 0;
  out.reverse = ((cell.attrs & kReverse) != 0) != reverse;
  out.fg = CellColor{cell.fg, cell.fgKind}.toTerminal();
  out.bg = CellColor{cell.bg, cell.bgKind}.toTerminal();
  return out;
}

// The rows of one screen (the primary or the alternate one) as a ring: scrolling the whole
// screen turns the ring instead of moving every row's cells.
struct ScreenRows {
  std::vector<Row> rows;
  int top = 0;

  int count() const { return static_cast<int>(rows.size()); }
  Row& at(int row) {
    int index = top + row;
    if (index >= count()) index -= count();
    return rows[static_cast<size_t>(index)];
  }
  const Row& at(int row) const { return const_cast<ScreenRows*>(this)->at(row); }
  void rotate(int by) { top = ((top + by) % count() + count()) % count(); }
};

// The scroll-back as a ring of at most `limit` lines; once full, a new line takes the oldest
// line's place and storage, so a flood of output allocates nothing.
struct ScrollbackRing {
  std::vector<Row> slots;
  size_t head = 0;
  size_t size = 0;
  size_t limit = 0;

  const Row& at(size_t line) const { return slots[(head + line) % slots.size()]; }
  // Copies the first `used` cells of `row` into the next slot; once full, into the oldest line's,
  // whose storage is reused.
  Row* push(const Row& row, size_t used) {
    if (limit == 0) return nullptr;
    Row* slot = nullptr;
    if (size < slots.size()) {
      slot = &slots[(head + size) % slots.size()];
      ++size;
    } else if (slots.size() < limit) {
      slot = &slots.emplace_back();
      ++size;
    } else {
      slot = &slots[head];
      head = (head + 1) % slots.size();
    }
    slot->assign(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(used));
    return slot;
  }
  bool pop(Row& into) {
    if (size == 0) return false;
    std::swap(into, slots[(head + size - 1) % slots.size()]);
    --size;
    return true;
  }
  void clear() {
    slots.clear();
    head = 0;
    size = 0;
  }
};

// Follows libvterm's input parser (its states, and the character sets its escapes and shifts
// select) through every byte it is fed, far enough to tell the bytes it would print as text from
// those it takes as controls, escapes or strings. It errs one way only: where it cannot be sure a
// run of ASCII would print as itself it says so, and that run goes through the parser.
class ParserMirror {
 public:
  // Whether libvterm would hand `c` to its text decoding (which changes none of these states).
  bool isText(unsigned char c) const { return _state == State::normal && c >= 0x20 && c != 0x7f; }
  // Whether ASCII text prints as itself: the graphic set in use is neither DEC graphics nor the
  // British set, no single shift waits for the next character, and neither origin mode nor
  // left/right margins can clamp the cursor as text never is.
  bool plainText() const {
    return _sets[_left] != Set::special && !_singleShift && !_originMode && !_leftRightMargins;
  }
  // Whether ASCII bytes go to libvterm's ASCII decoding, which ends at the first byte of any
  // other character (UTF-8 decoding goes on): the set designated as ASCII, not the UTF-8 one a
  // reset leaves.
  bool asciiDecoding() const { return _sets[_left] == Set::ascii; }
  // A byte that is not text.
  void step(unsigned char c) {
    if (c == 0x00 || c == 0x7f) return;
    if (c == 0x18 || c == 0x1a) {
      _state = State::normal;
      return;
    }
    if (c == 0x1b) {
      // An escape inside a title or device string ends it unless it is the string terminator.
      _intermediates = 0;
      _state = _state == State::string ? State::escapeInString : State::escape;
      return;
    }
    if (c < 0x20 && !(c == 0x07 && _state == State::string)) {
      // C0 controls act inside sequences and strings too.
      if (c == 0x0e) _left = 1;
      if (c == 0x0f) _left = 0;
      return;
    }
    switch (_state) {
      case State::escapeInString:
        if (c == 0x5c) {
          _state = State::normal;
          return;
        }
        _state = State::escape;
        [[fallthrough]];
      case State::escape:
        if (c == '[') {
          _state = State::csiLeader;
          _csiLeader = 0;
        } else if (c == 'P' || c == ']') {
          _state = State::string;
        } else if (c >= 0x20 && c <= 0x2f) {
          if (_intermediates == 0) _firstIntermediate = static_cast<char>(c);
          ++_intermediates;
        } else if (_intermediates == 0 && c >= 0x40 && c < 0x60) {
          // ESC N and ESC O: the single shifts.
          if (c == 'N' || c == 'O') _singleShift = true;
          _state = State::normal;
        } else if (c >= 0x30 && c < 0x7f) {
          _state = State::normal;
          escape(static_cast<char>(c));
        }
        return;
      case State::csiLeader:
        if (c >= 0x3c && c <= 0x3f) {
          _csiLeader = _csiLeader == 0 ? static_cast<char>(c) : '*';
          return;
        }
        _state = State::csiArgs;
        _argCount = 1;
        _args[0] = -1;
        [[fallthrough]];
      case State::csiArgs:
        if (c >= '0' && c <= '9') {
          int& arg = _args[std::min(_argCount, kArgs) - 1];
          arg = std::min(100000, std::max(arg, 0) * 10 + static_cast<int>(c - '0'));
          return;
        }
        if (c == ':' || c == ';') {
          if (_argCount < kArgs) _args[_argCount] = -1;
          ++_argCount;
          return;
        }
        _state = State::csiIntermed;
        _csiIntermediate = false;
        [[fallthrough]];
      case State::csiIntermed:
        if (c >= 0x20 && c <= 0x2f) {
          _csiIntermediate = true;
          return;
        }
        if (c >= 0x40 && c <= 0x7e) csiFinal(static_cast<char>(c));
        _state = State::normal;
        return;
      case State::string:
        if (c == 0x07) _state = State::normal;
        return;
      case State::normal:
        return;
    }
  }
  // An ASCII byte printed as text takes a pending single shift.
  void printedAscii() { _singleShift = false; }
  // Whether the byte just stepped ended a request for the tertiary device attributes (CSI = c),
  // which libvterm 0.1 takes without an answer; asking clears it.
  bool takeTertiaryRequest() { return std::exchange(_tertiaryRequest, false); }

 private:
  // libvterm 0.1's parser: a title or device string ends at BEL or ESC \ only; SOS, PM and APC
  // are no strings to it.
  enum class State : uint8_t { normal, escape, csiLeader, csiArgs, csiIntermed, string, escapeInString };
  // UTF-8 (as a reset leaves every set), ASCII, or any other set (or one that might be).
  enum class Set : uint8_t { utf8, ascii, special };
  static constexpr int kArgs = 16;

  bool anyArg(int value) const {
    for (int i = 0; i < std::min(_argCount, kArgs); ++i) {
      if (_args[i] == value) return true;
    }
    return false;
  }
  void escape(char final) {
    if (_intermediates == 0) {
      if (final == 'c') *this = ParserMirror{};
      if (final == 'n') _left = 2;
      if (final == 'o') _left = 3;
    } else if (_intermediates == 1 && _firstIntermediate >= '(' && _firstIntermediate <= '+') {
      _sets[_firstIntermediate - '('] = final == 'B' ? Set::ascii : Set::special;
    }
  }
  void csiFinal(char final) {
    if (!_csiIntermediate && _csiLeader == '=' && final == 'c' && _argCount == 1 && _args[0] <= 0) {
      _tertiaryRequest = true;
    }
    if (_csiIntermediate || _csiLeader != '?') return;
    // Set with any of its arguments, reset only by a first argument, which every libvterm reads.
    if (final == 'h') {
      _originMode = _originMode || anyArg(6);
      _leftRightMargins = _leftRightMargins || anyArg(69);
    } else if (final == 'l') {
      if (_args[0] == 6) _originMode = false;
      if (_args[0] == 69) _leftRightMargins = false;
    }
  }

  State _state = State::normal;
  int _intermediates = 0;
  char _firstIntermediate = 0;
  char _csiLeader = 0;
  bool _csiIntermediate = false;
  int _argCount = 0;
  int _args[kArgs] = {};
  Set _sets[4] = {Set::utf8, Set::utf8, Set::utf8, Set::utf8};
  int _left = 0;
  bool _singleShift = false;
  bool _originMode = false;
  bool _leftRightMargins = false;
  bool _tertiaryRequest = false;
};

}  // namespace

// The screen is the model's own over libvterm's state layer (parsing, cursor, modes, pen):
// libvterm's screen layer moves the whole screen's cells for every scrolled line and converts
// every cell of a line leaving it, which held output far below what a pseudo-terminal delivers.
// The callbacks keep what libvterm's screen would show, cell for cell.
struct TerminalModel::Impl {
  VTerm* vt = nullptr;
  VTermState* state = nullptr;
  ScreenRows primary;
  ScreenRows alternate;
  ScreenRows* screen = &primary;
  ScrollbackRing scrollback;
  Cell pen;
  int rows = 0;
  int columns = 0;
  bool dirty = false;
  bool altscreen = false;
  bool globalReverse = false;
  ParserMirror mirror;
  // The last glyph libvterm printed, and whether cells moved right (insert mode does, before each
  // glyph) since the glyph before it.
  struct Glyph {
    int row = -1;
    int col = -1;
    int width = 0;
    char32_t ch = 0;
    bool shifted = false;
  } lastGlyph;
  bool shiftedSinceGlyph = false;
  // What libvterm sends towards the program: its answers to the program's queries while output
  // is parsed, a key's bytes while a key is pressed.
  QByteArray toProgram;

  Row blankRow(int width, const Cell& fill) const { return Row(static_cast<size_t>(width), fill); }
  void setSize(int newRows, int newColumns) {
    rows = newRows;
    columns = newColumns;
    for (ScreenRows* buffer : {&primary, &alternate}) {
      buffer->rows.assign(static_cast<size_t>(rows), blankRow(columns, Cell{}));
      buffer->top = 0;
    }
  }

  // An erased cell takes the whole pen, attributes too, as libvterm's screen erases.
  Cell erased() const {
    Cell cell = pen;
    cell.ch = 0;
    return cell;
  }
  void eraseRect(VTermRect rect, bool selective) {
    const Cell blank = erased();
    const bool zero = zeroCell(blank);
    const int endRow = std::min(rect.end_row, rows);
    const int endCol = std::min(rect.end_col, columns);
    for (int r = std::max(0, rect.start_row); r < endRow; ++r) {
      Row& row = screen->at(r);
      const int startCol = std::max(0, rect.start_col);
      if (!selective) {
        // Every scrolled line erases a whole row, mostly in the default pen: zero bytes, which
        // memset writes many cells at a time.
        if (endCol > startCol && zero) {
          std::memset(static_cast<void*>(row.data() + startCol), 0,
                      static_cast<size_t>(endCol - startCol) * sizeof(Cell));
        } else if (endCol > startCol) {
          std::fill(row.begin() + startCol, row.begin() + endCol, blank);
        }
        continue;
      }
      for (int c = startCol; c < endCol; ++c) {
        Cell& cell = row[static_cast<size_t>(c)];
        if ((cell.attrs & kProtected) == 0) cell = blank;
      }
    }
  }
  // A line leaving the screen keeps its cells up to the last one that differs from a blank
  // cell of the default colours (which is what reading past a stored line answers): most lines
  // are shorter than the screen, and copying only what they hold keeps the screen's rows in
  // place and in the cache.
  void pushRow(const Row& row) {
    const size_t used = globalReverse ? row.size() : usedCells(row);
    Row* stored = scrollback.push(row, used);
    if (stored != nullptr && globalReverse) {
      for (Cell& cell : *stored) cell.attrs ^= kReverse;
    }
  }
  // Whole-width rows [start, end) move `down` rows up (or down when negative), by swapping rows
  // (or turning the ring for the whole screen) instead of moving their cells.
  void scrollRows(int start, int end, int down) {
    const bool whole = start == 0 && end == rows;
    if (down > 0) {
      if (start == 0 && screen == &primary) {
        for (int r = 0; r < down; ++r) pushRow(screen->at(r));
      }
      if (whole) {
        screen->rotate(down);
      } else {
        for (int r = start; r < end - down; ++r) std::swap(screen->at(r), screen->at(r + down));
      }
      eraseRect(VTermRect{end - down, end, 0, columns}, false);
    } else {
      const int up = -down;
      if (whole) {
        screen->rotate(-up);
      } else {
        for (int r = end - 1; r >= start + up; --r) std::swap(screen->at(r), screen->at(r - up));
      }
      eraseRect(VTermRect{start, start + up, 0, columns}, false);
    }
  }
  void scrollRect(VTermRect rect, int down, int right) {
    dirty = true;
    if (right < 0) shiftedSinceGlyph = true;
    if (std::abs(down) >= rect.end_row - rect.start_row || std::abs(right) >= rect.end_col - rect.start_col) {
      eraseRect(rect, false);
      return;
    }
    if (right == 0 && rect.start_col == 0 && rect.end_col == columns) {
      scrollRows(rect.start_row, rect.end_row, down);
      return;
    }
    vterm_scroll_rect(rect, down, right, &Impl::moveCells, &Impl::eraseCells, this);
  }
  void moveRect(VTermRect dest, VTermRect src) {
    const int count = src.end_col - src.start_col;
    const int down = src.start_row - dest.start_row;
    const auto moveRow = [&](int row) {
      Cell* to = screen->at(row).data() + dest.start_col;
      const Cell* from = screen->at(row + down).data() + src.start_col;
      std::memmove(static_cast<void*>(to), from, static_cast<size_t>(count) * sizeof(Cell));
    };
    if (down < 0) {
      for (int r = dest.end_row - 1; r >= dest.start_row; --r) moveRow(r);
    } else {
      for (int r = dest.start_row; r < dest.end_row; ++r) moveRow(r);
    }
  }
  bool rowBlank(int row) const {
    const Row& cells = screen->at(row);
    return std::all_of(cells.begin(), cells.end(), [](const Cell& cell) { return cell.ch == 0; });
  }
  void resizeScreen(int newRows, int newColumns, VTermPos* delta) {
    const bool onAlternate = screen == &alternate;
    const int oldRows = rows;
    if (!onAlternate && newRows < oldRows) {
      // Rows cut off at the bottom that hold text (or the cursor) scroll the top rows into the
      // scroll-back first.
      VTermPos cursor;
      vterm_state_get_cursorpos(state, &cursor);
      int row = oldRows - 1;
      for (; row >= newRows; --row) {
        if (!rowBlank(row) || cursor.row == row) break;
      }
      const int firstBlank = row + 1;
      if (firstBlank > newRows) {
        scrollRect(VTermRect{0, oldRows, 0, columns}, firstBlank - newRows, 0);
        delta->row -= firstBlank - newRows;
      }
    }
    Cell fill = pen;
    fill.ch = 0;
    fill.attrs &= static_cast<uint8_t>(~kProtected);
    for (ScreenRows* buffer : {&primary, &alternate}) {
      std::vector<Row> resized;
      resized.reserve(static_cast<size_t>(newRows));
      for (int r = 0; r < newRows; ++r) {
        Row row = blankRow(newColumns, fill);
        if (r < oldRows) {
          const Row& old = buffer->at(r);
          std::copy_n(old.begin(), std::min(old.size(), row.size()), row.begin());
        }
        resized.push_back(std::move(row));
      }
      buffer->rows = std::move(resized);
      buffer->top = 0;
    }
    rows = newRows;
    columns = newColumns;
    if (!onAlternate) {
      // Rows gained at the top come back from the scroll-back, as they were.
      Row line;
      for (int gained = newRows - oldRows; gained > 0 && scrollback.pop(line); --gained) {
        scrollRect(VTermRect{0, rows, 0, columns}, -1, 0);
        Row& top = screen->at(0);
        std::fill(top.begin(), top.end(), Cell{});
        std::copy_n(line.begin(), std::min(line.size(), top.size()), top.begin());
        ++delta->row;
      }
    }
    dirty = true;
  }

  static Impl* self(void* user) { return static_cast<Impl*>(user); }
  static int putGlyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    Impl* s = self(user);
    if (pos.row < 0 || pos.row >= s->rows || pos.col < 0 || pos.col >= s->columns) return 0;
    Row& row = s->screen->at(pos.row);
    Cell& cell = row[static_cast<size_t>(pos.col)];
    cell.ch = info->chars[0];
    cell.attrs = static_cast<uint8_t>(s->pen.attrs | (info->protected_cell ? kProtected : 0));
    cell.fg = s->pen.fg;
    cell.bg = s->pen.bg;
    cell.fgKind = s->pen.fgKind;
    cell.bgKind = s->pen.bgKind;
    for (int c = 1; c < info->width && pos.col + c < s->columns; ++c) row[static_cast<size_t>(pos.col + c)].ch = kWideTail;
    s->dirty = true;
    s->lastGlyph = Glyph{pos.row, pos.col, info->width, info->chars[0], s->shiftedSinceGlyph};
    s->shiftedSinceGlyph = false;
    return 1;
  }
  static int moveCursor(VTermPos, VTermPos, int, void* user) {
    self(user)->dirty = true;
    return 1;
  }
  static int scrollRectCallback(VTermRect rect, int down, int right, void* user) {
    self(user)->scrollRect(rect, down, right);
    return 1;
  }
  static int moveCells(VTermRect dest, VTermRect src, void* user) {
    self(user)->moveRect(dest, src);
    return 1;
  }
  static int eraseCells(VTermRect rect, int selective, void* user) {
    self(user)->eraseRect(rect, selective != 0);
    self(user)->dirty = true;
    return 1;
  }
  static int setPenAttr(VTermAttr attr, VTermValue* value, void* user) {
    Cell& pen = self(user)->pen;
    const auto flag = [&](uint8_t bit, bool on) { pen.attrs = static_cast<uint8_t>(on ? pen.attrs | bit : pen.attrs & ~bit); };
    switch (attr) {
      case VTERM_ATTR_BOLD: flag(kBold, value->boolean != 0); break;
      case VTERM_ATTR_UNDERLINE: flag(kUnderline, value->number != 0); break;
      case VTERM_ATTR_ITALIC: flag(kItalic, value->boolean != 0); break;
      case VTERM_ATTR_REVERSE: flag(kReverse, value->boolean != 0); break;
      case VTERM_ATTR_FOREGROUND: pen.setFg(fromVterm(value->color)); break;
      case VTERM_ATTR_BACKGROUND: pen.setBg(fromVterm(value->color)); break;
      default: break;
    }
    return 1;
  }
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    Impl* s = self(user);
    if (prop == VTERM_PROP_ALTSCREEN) {
      // Full-screen programs (top, less, an editor) draw on the alternate screen; leaving them
      // brings back the screen they left, and their rows never enter the scroll-back.
      s->altscreen = value->boolean != 0;
      s->screen = s->altscreen ? &s->alternate : &s->primary;
      s->dirty = true;
    } else if (prop == VTERM_PROP_REVERSE) {
      s->globalReverse = value->boolean != 0;
      s->dirty = true;
    }
    return 1;
  }
  static int resizeCallback(int newRows, int newColumns, VTermPos* delta, void* user) {
    self(user)->resizeScreen(newRows, newColumns, delta);
    return 1;
  }
  // A line made double-width keeps only its left half's cells, as libvterm's screen does.
  static int setLineInfo(int row, const VTermLineInfo* now, const VTermLineInfo* before, void* user) {
    Impl* s = self(user);
    if (now->doublewidth != before->doublewidth || now->doubleheight != before->doubleheight) {
      if (now->doublewidth) s->eraseRect(VTermRect{row, row + 1, s->columns / 2, s->columns}, false);
      s->dirty = true;
    }
    return 1;
  }

  static void outputCallback(const char* bytes, size_t length, void* user) {
    self(user)->toProgram.append(bytes, static_cast<qsizetype>(length));
  }
  // Queries libvterm leaves unanswered, answered as a VT220-class terminal does: DECREQTPARM
  // (CSI x) and the text area's size (CSI 18 t); the tertiary device attributes (CSI = c) are
  // answered in `feed`, as libvterm takes that query silently. A program that cannot have the
  // width it asks for adapts to the one reported.
  static int unrecognisedCsi(const char* leader, const long args[], int argcount, const char* intermed, char command,
                             void* user) {
    Impl* s = self(user);
    if (intermed != nullptr && intermed[0] != 0) return 0;
    const char lead = leader != nullptr ? leader[0] : 0;
    const long first = argcount > 0 ? CSI_ARG_OR(args[0], 0) : 0;
    if (command == 'x' && lead == 0 && (first == 0 || first == 1)) {
      // Solicited report, no parity, 8 bits, 38400 baud both ways, clock multiplier 1, no flags.
      s->toProgram.append("\x1b[" + QByteArray::number(first + 2) + ";1;1;128;128;1;0x");
      return 1;
    }
    if (command == 't' && lead == 0 && first == 18) {
      s->toProgram.append("\x1b[8;" + QByteArray::number(s->rows) + ';' + QByteArray::number(s->columns) + 't');
      return 1;
    }
    return 0;
  }

  void feedParser(const char* bytes, size_t length) {
    if (length > 0) vterm_input_write(vt, bytes, length);
  }
  // Output the program wrote. Runs of plain characters (printable ASCII, and the letters of the
  // Latin, Greek and Cyrillic alphabets libvterm prints one cell wide) go straight into the
  // screen's row in the current pen, libvterm's parser handed only the run's first character
  // (which settles a pending wrap, a waiting single shift and insert mode as it always does), a
  // cursor movement over the cells painted here and the run's last character (so that a
  // combining character after the run joins it as it would): the parser's work for each
  // character was most of a terminal's time on a flood of output. All else goes to the parser.
  void feed(const QByteArray& bytes) { feed(bytes.constData(), static_cast<size_t>(bytes.size())); }
  void feed(const char* data, size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    size_t fed = 0;
    // Whether the text since the last non-text byte prints ASCII as itself. (libvterm decodes
    // such text in one go; handing it a run's pieces apart changes nothing, as the model hands it
    // whole UTF-8 sequences only and splits text between characters only, as long as each piece
    // is decoded as the whole would be: with the ASCII set, only runs of ASCII before any other
    // character of the text.)
    bool inText = false;
    bool plainText = false;
    bool asciiOnly = false;
    size_t at = 0;
    while (at < length) {
      const unsigned char c = bytes[at];
      if (!mirror.isText(c)) {
        mirror.step(c);
        inText = false;
        ++at;
        if (mirror.takeTertiaryRequest()) {
          // Answered in its place among the parser's answers.
          feedParser(data + fed, at - fed);
          fed = at;
          toProgram.append(kTertiaryAttributes);
        }
        continue;
      }
      if (!inText) {
        inText = true;
        plainText = mirror.plainText();
        asciiOnly = mirror.asciiDecoding();
      }
      if (c < 0x80) {
        mirror.printedAscii();
      } else if (asciiOnly) {
        plainText = false;
      }
      size_t end = at;
      size_t last = at;
      size_t characters = 0;
      for (;;) {
        // Printable ASCII, most of any output, is passed eight bytes at a time.
        while (end + 8 <= length && printableAscii(loadWord(bytes + end))) {
          last = end + 7;
          characters += 8;
          end += 8;
        }
        const size_t n = end < length ? plainLength(bytes + end, bytes + length, asciiOnly) : 0;
        if (n == 0) break;
        last = end;
        ++characters;
        end += n;
      }
      if (characters == 0) {
        ++at;
        continue;
      }
      if (plainText && characters >= kShortestRun) {
        const size_t first = at + plainLength(bytes + at, bytes + length, asciiOnly);
        feedParser(data + fed, first - fed);
        fed = paintRun(bytes, first, last);
      }
      at = end;
    }
    feedParser(data + fed, length - fed);
  }
  // The length of the plain character at `p`, 0 when it is none.
  static size_t plainLength(const unsigned char* p, const unsigned char* end, bool asciiOnly) {
    if (*p - 0x20U < 0x5FU) return 1;
    if (asciiOnly || end - p < 2 || (p[1] & 0xC0) != 0x80) return 0;
    // U+00A0 to U+02FF and U+0380 to U+047F: no combining characters, no wide ones.
    const unsigned lead = *p;
    return (lead == 0xC2 && p[1] >= 0xA0) || (lead >= 0xC3 && lead <= 0xCB) || (lead >= 0xCE && lead <= 0xD1) ? 2 : 0;
  }
  static char32_t plainCharacter(const unsigned char* p) {
    return *p < 0x80 ? *p : static_cast<char32_t>(((*p & 0x1FU) << 6) | (p[1] & 0x3FU));
  }
  // Paints what it can of a run of plain characters from `from` up to (not with) the last one at
  // `last`, libvterm having just printed the character before `from`; answers where the bytes
  // not yet handed to libvterm start.
  size_t paintRun(const unsigned char* bytes, size_t from, size_t last) {
    size_t next = from;
    char32_t printed = plainCharacter(bytes + lastCharacterStart(bytes, from));
    int expectedRow = -1;
    int expectedCol = -1;
    while (next < last) {
      VTermPos cursor;
      vterm_state_get_cursorpos(state, &cursor);
      const Glyph& glyph = lastGlyph;
      if (glyph.width != 1 || glyph.shifted || glyph.row != cursor.row || glyph.ch != printed || cursor.row < 0 ||
          cursor.row >= rows || (expectedCol >= 0 && (glyph.row != expectedRow || glyph.col != expectedCol))) {
        break;
      }
      expectedCol = -1;
      if (glyph.col == cursor.col || (glyph.col + 1 == cursor.col && cursor.col >= columns - 1)) {
        // At the right edge: libvterm wraps the next character (or, without auto-wrap, prints it
        // over the last cell).
        const size_t length = bytes[next] < 0x80 ? 1 : 2;
        printed = plainCharacter(bytes + next);
        feedParser(reinterpret_cast<const char*>(bytes + next), length);
        next += length;
        continue;
      }
      const VTermLineInfo* line = vterm_state_get_lineinfo(state, cursor.row);
      if (glyph.col + 1 != cursor.col || (line != nullptr && line->doublewidth)) break;
      // Up to the cell before the right edge, and never the run's last character.
      Row& row = screen->at(cursor.row);
      Cell cell = row[static_cast<size_t>(glyph.col)];
      Cell* to = row.data() + cursor.col;
      const int room = columns - 1 - cursor.col;
      int count = 0;
      while (count < room && next < last) {
        const size_t length = bytes[next] < 0x80 ? 1 : 2;
        cell.ch = plainCharacter(bytes + next);
        to[count++] = cell;
        next += length;
      }
      lastGlyph.col = cursor.col + count - 1;
      lastGlyph.ch = cell.ch;
      printed = cell.ch;
      dirty = true;
      // The cursor movement, and the next row's first character when the run goes on.
      char move[24] = "\x1b[";
      size_t moveLength = 2;
      char digits[12];
      size_t digitCount = 0;
      for (unsigned value = static_cast<unsigned>(count); value > 0; value /= 10) {
        digits[digitCount++] = static_cast<char>('0' + value % 10);
      }
      while (digitCount > 0) move[moveLength++] = digits[--digitCount];
      move[moveLength++] = 'C';
      const size_t moveEnd = moveLength;
      if (next < last) {
        const size_t length = bytes[next] < 0x80 ? 1 : 2;
        std::memcpy(move + moveLength, bytes + next, length);
        moveLength += length;
      }
      feedParser(move, moveLength);
      next += moveLength - moveEnd;
      if (moveLength > moveEnd) printed = plainCharacter(bytes + next - (moveLength - moveEnd));
      // Where text would have left the cursor: were it anywhere else (libvterm clamped it), the
      // rest is libvterm's.
      expectedRow = cursor.row;
      expectedCol = cursor.col + count;
      if (moveLength == moveEnd) {
        VTermPos moved;
        vterm_state_get_cursorpos(state, &moved);
        if (moved.row != expectedRow || moved.col != expectedCol) break;
      }
    }
    return next;
  }
  // Where the character that ends just before `at` starts.
  static size_t lastCharacterStart(const unsigned char* bytes, size_t at) {
    return at >= 2 && (bytes[at - 1] & 0xC0) == 0x80 ? at - 2 : at - 1;
  }
  TerminalCell cell(int line, int column) const {
    if (line < 0 || column < 0) return {};
    const int back = static_cast<int>(scrollback.size);
    if (line < back) {
      const Row& stored = scrollback.at(static_cast<size_t>(line));
      return column < static_cast<int>(stored.size()) ? toTerminalCell(stored, column, false) : TerminalCell{};
    }
    const int row = line - back;
    if (row >= rows || column >= columns) return {};
    return toTerminalCell(screen->at(row), column, globalReverse);
  }
};

TerminalModel::TerminalModel(int maxLines, std::shared_ptr<TerminalInputHandler> inputHandler, QObject* parent)
    : QObject(parent),
      _maxLines(std::max(0, maxLines)),
      _inputHandler(std::move(inputHandler)),
      _keyTable(defaultInputHandler()),
      _impl(std::make_unique<Impl>()) {
  _impl->scrollback.limit = static_cast<size_t>(_maxLines);
  _impl->vt = vterm_new(24, 80);
  _impl->setSize(24, 80);
  vterm_set_utf8(_impl->vt, 1);
  _impl->state = vterm_obtain_state(_impl->vt);
  static const VTermStateCallbacks callbacks = {
      &Impl::putGlyph,  &Impl::moveCursor,     &Impl::scrollRectCallback, nullptr, &Impl::eraseCells, nullptr,
      &Impl::setPenAttr, &Impl::setTermProp,   nullptr,                   &Impl::resizeCallback, &Impl::setLineInfo};
  vterm_state_set_callbacks(_impl->state, &callbacks, _impl.get());
  static const VTermParserCallbacks fallbacks = {nullptr, nullptr, nullptr, &Impl::unrecognisedCsi,
                                                 nullptr, nullptr, nullptr};
  vterm_state_set_unrecognised_fallbacks(_impl->state, &fallbacks, _impl.get());
  vterm_output_set_callback(_impl->vt, &Impl::outputCallback, _impl.get());
  vterm_state_reset(_impl->state, 1);
  _impl->toProgram.clear();
}

TerminalModel::~TerminalModel() { vterm_free(_impl->vt); }

namespace {

// UTF-8 of `text` with every unpaired surrogate as U+FFFD, the character a terminal shows for
// what it cannot decode (a plain conversion would show '?').
QByteArray utf8WithReplacement(const QString& text) {
  // Most output holds no surrogate at all; this test of every unit at once is far cheaper than
  // pairing them one by one. A surrogate's top five bits are 11011: four units at a time, a unit
  // masked to its top five bits and compared with 11011 turns zero, which the carry test finds.
  const auto* units = reinterpret_cast<const unsigned char*>(text.utf16());
  const qsizetype count = text.size();
  constexpr uint64_t kTop = 0xF800F800F800F800ULL;
  constexpr uint64_t kSurrogate = 0xD800D800D800D800ULL;
  constexpr uint64_t kLow = 0x0001000100010001ULL;
  constexpr uint64_t kHigh = 0x8000800080008000ULL;
  uint64_t found = 0;
  qsizetype i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t word;
    std::memcpy(&word, units + i * 2, sizeof word);
    const uint64_t x = (word & kTop) ^ kSurrogate;
    found |= (x - kLow) & ~x & kHigh;
  }
  for (; i < count; ++i) {
    char16_t unit;
    std::memcpy(&unit, units + i * 2, sizeof unit);
    found |= (unit >> 11) == 0x1B ? 1U : 0U;
  }
  if (found == 0) return text.toUtf8();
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
  // Answers go out after the whole chunk is parsed, so that a reply handler writing to the
  // program never runs inside libvterm's parser.
  const QByteArray replies = std::exchange(_impl->toProgram, QByteArray());
  if (!replies.isEmpty() && onReply) onReply(replies);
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
  // libvterm brackets the paste when the program asked for it.
  _impl->toProgram.clear();
  vterm_keyboard_start_paste(_impl->vt);
  const QString start = QString::fromUtf8(std::exchange(_impl->toProgram, QByteArray()));
  vterm_keyboard_end_paste(_impl->vt);
  const QString end = QString::fromUtf8(std::exchange(_impl->toProgram, QByteArray()));
  // The pasted text cannot end the bracket early and have the rest run as typed commands.
  if (!start.isEmpty()) data.remove(QStringLiteral("\x1b[201~"));
  emitOutput(start + data + end);
}

bool TerminalModel::bracketedPaste() const {
  // libvterm keeps the mode to itself; it shows in what it would send at a paste's start.
  const QByteArray before = std::exchange(_impl->toProgram, QByteArray());
  vterm_keyboard_start_paste(_impl->vt);
  const bool on = _impl->toProgram == QByteArrayLiteral("\x1b[200~");
  _impl->toProgram = before;
  return on;
}

bool TerminalModel::alternateScreen() const { return _impl->altscreen; }

bool TerminalModel::keyInput(const TerminalKeyEvent& event) {
  const std::optional<QString> text = _inputHandler ? _inputHandler->call(event) : translateKey(event);
  if (!text) return false;
  if (!text->isEmpty()) emitOutput(*text);
  return true;
}

std::optional<QString> TerminalModel::translateKey(const TerminalKeyEvent& event) {
  const std::vector<VtermKeyPress> presses = vtermKeyPresses(event);
  if (presses.empty()) return _keyTable->call(event);
  const QByteArray before = std::exchange(_impl->toProgram, QByteArray());
  for (const VtermKeyPress& press : presses) {
    if (!press.named) {
      vterm_keyboard_unichar(_impl->vt, static_cast<uint32_t>(press.code), press.modifiers);
      continue;
    }
    const size_t start = static_cast<size_t>(_impl->toProgram.size());
    vterm_keyboard_key(_impl->vt, static_cast<VTermKey>(press.code), press.modifiers);
    // libvterm's keypad Enter outside application keypad mode is LF, where terminals send what
    // Return sends.
    if (press.code == VTERM_KEY_KP_ENTER && _impl->toProgram.mid(static_cast<qsizetype>(start)) == "\n") {
      _impl->toProgram.truncate(static_cast<qsizetype>(start));
      vterm_keyboard_key(_impl->vt, VTERM_KEY_ENTER, press.modifiers);
    }
  }
  const QByteArray bytes = std::exchange(_impl->toProgram, before);
  if (bytes.isEmpty()) return _keyTable->call(event);
  return QString::fromUtf8(bytes);
}

void TerminalModel::emitOutput(const QString& data) {
  if (onOutput) onOutput(data);
}

void TerminalModel::resize(int columns, int rows) {
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  if (columns == this->columns() && rows == this->rows()) return;
  vterm_set_size(_impl->vt, rows, columns);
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

int TerminalModel::scrollbackLines() const { return static_cast<int>(_impl->scrollback.size); }

TerminalCell TerminalModel::cellAt(int line, int column) const { return _impl->cell(line, column); }

QString TerminalModel::lineText(int line) const {
  QString text;
  const int cols = (line < scrollbackLines())
                       ? static_cast<int>(_impl->scrollback.at(static_cast<size_t>(std::max(0, line))).size())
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
