// The model's screen against libvterm's own screen layer fed the same output: every cell of the
// screen and the scroll-back, the cursor and the alternate screen must match, for output that
// scrolls whole screens, scroll regions and margins, inserts and deletes lines and characters,
// writes wide characters and switches screens.

#include <gtest/gtest.h>
#include <vterm.h>

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

#include <algorithm>
#include <deque>
#include <vector>

#include "terminal_model.h"

using namespace Qt::Literals::StringLiterals;
using vn::terminal::TerminalCell;
using vn::terminal::TerminalColor;
using vn::terminal::TerminalModel;

namespace {

// The default test comes first because libvterm keeps a type and a value in its default colours
// too, and they would otherwise pass for an indexed or RGB colour. The fields that do not belong
// to the kind found keep their initial values.
TerminalColor referenceColor(const VTermColor& color) {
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

// Puts a libvterm cell into the model's form so the two can be compared field by field. Only the
// first code point is kept: combining marks are not compared themselves, but one that wrongly took
// a cell would show in the cells and the cursor.
TerminalCell referenceCell(const VTermScreenCell& cell) {
  TerminalCell out;
  // libvterm marks the cell to the right of a wide character with a value above the Unicode range;
  // it becomes 0, an empty cell.
  out.ch = cell.chars[0] > 0x10FFFF ? 0 : cell.chars[0];
  out.width = static_cast<uint8_t>(std::max(1, static_cast<int>(cell.width)));
  out.bold = cell.attrs.bold != 0;
  out.italic = cell.attrs.italic != 0;
  out.underline = cell.attrs.underline != 0;
  out.reverse = cell.attrs.reverse != 0;
  out.fg = referenceColor(cell.fg);
  out.bg = referenceColor(cell.bg);
  return out;
}

// libvterm with its screen layer and a scroll-back of `maxLines` lines.
class ReferenceTerminal {
 public:
  // Takes columns before rows, while libvterm takes rows first, so each call into it swaps them.
  ReferenceTerminal(int columns, int rows, int maxLines) : _maxLines(maxLines) {
    _vt = vterm_new(rows, columns);
    // write() passes UTF-8 bytes, which libvterm decodes as such only with this set.
    vterm_set_utf8(_vt, 1);
    _screen = vterm_obtain_screen(_vt);
    _state = vterm_obtain_state(_vt);
    // Static because libvterm keeps the pointer instead of copying the table. The last two entries
    // receive rows that leave the top of the screen and give them back; the six before them are
    // not used.
    static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, &pushLine, &popLine};
    vterm_screen_set_callbacks(_screen, &callbacks, this);
    // Merged damage is held back until it is flushed, which is why write() and resize() both end
    // with a flush.
    vterm_screen_set_damage_merge(_screen, VTERM_DAMAGE_SCROLL);
    // Without this libvterm ignores the sequences that switch to the alternate screen.
    vterm_screen_enable_altscreen(_screen, 1);
    vterm_screen_reset(_screen, 1);
  }
  // The screen and the state belong to the VTerm and are freed with it.
  ~ReferenceTerminal() { vterm_free(_vt); }
  // A copy would free the same VTerm twice, and libvterm's callbacks would still point at the
  // first object.
  ReferenceTerminal(const ReferenceTerminal&) = delete;
  ReferenceTerminal& operator=(const ReferenceTerminal&) = delete;

  void write(const QByteArray& bytes) {
    vterm_input_write(_vt, bytes.constData(), static_cast<size_t>(bytes.size()));
    vterm_screen_flush_damage(_screen);
  }
  void resize(int columns, int rows) {
    vterm_set_size(_vt, rows, columns);
    vterm_screen_flush_damage(_screen);
  }
  int columns() const {
    int rows = 0;
    int cols = 0;
    vterm_get_size(_vt, &rows, &cols);
    return cols;
  }
  int rows() const {
    int rows = 0;
    int cols = 0;
    vterm_get_size(_vt, &rows, &cols);
    return rows;
  }
  int scrollbackLines() const { return static_cast<int>(_scrollback.size()); }
  // A line in the scroll-back keeps the width it had when it was pushed, so after a resize it may
  // be wider or narrower than the screen.
  int lineWidth(int line) const {
    return line < scrollbackLines() ? static_cast<int>(_scrollback[static_cast<size_t>(line)].size()) : columns();
  }
  TerminalCell cellAt(int line, int column) const {
    if (line < scrollbackLines()) return _scrollback[static_cast<size_t>(line)][static_cast<size_t>(column)];
    VTermScreenCell cell;
    vterm_screen_get_cell(_screen, VTermPos{line - scrollbackLines(), column}, &cell);
    return referenceCell(cell);
  }
  VTermPos cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(_state, &pos);
    return pos;
  }

 private:
  // libvterm calls this with the row about to leave the top. The cells are converted into a line
  // of our own, because the array belongs to libvterm.
  static int pushLine(int cols, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<ReferenceTerminal*>(user);
    std::vector<TerminalCell> line;
    for (int i = 0; i < cols; ++i) line.push_back(referenceCell(cells[i]));
    self->_scrollback.push_back(std::move(line));
    while (static_cast<int>(self->_scrollback.size()) > self->_maxLines) self->_scrollback.pop_front();
    return 1;
  }
  // libvterm calls this when the screen grows and needs rows from above. The newest line goes
  // first, and 0 says there is none left.
  static int popLine(int cols, VTermScreenCell* cells, void* user) {
    auto* self = static_cast<ReferenceTerminal*>(user);
    if (self->_scrollback.empty()) return 0;
    const std::vector<TerminalCell> line = std::move(self->_scrollback.back());
    self->_scrollback.pop_back();
    for (int i = 0; i < cols; ++i) {
      VTermScreenCell& cell = cells[i];
      cell = VTermScreenCell{};
      // A line narrower than the screen is filled up with empty cells.
      const TerminalCell source = i < static_cast<int>(line.size()) ? line[static_cast<size_t>(i)] : TerminalCell{};
      cell.chars[0] = source.ch;
      cell.width = static_cast<char>(source.width);
      // Only the character and its width return; the colours become the defaults and the
      // attributes stay cleared. This is then the screen the model is compared with.
      vterm_state_get_default_colors(self->_state, &cell.fg, &cell.bg);
    }
    return 1;
  }

  int _maxLines;
  VTerm* _vt = nullptr;
  VTermScreen* _screen = nullptr;
  VTermState* _state = nullptr;
  std::deque<std::vector<TerminalCell>> _scrollback;
};

QString describe(const TerminalCell& cell) {
  const auto color = [](const TerminalColor& c) -> QString {
    // Kind, index and RGB value are all shown, so an indexed colour and an RGB one with the same
    // number can be told apart in a failure.
    return QString::number(static_cast<int>(c.kind)) + u'/' + QString::number(c.index) + u'/' + QString::number(c.rgb, 16);
  };
  return u"U+%1 w%2 b%3 i%4 u%5 r%6 fg %7 bg %8"_s.arg(QString::number(cell.ch, 16))
      .arg(cell.width)
      .arg(cell.bold)
      .arg(cell.italic)
      .arg(cell.underline)
      .arg(cell.reverse)
      .arg(color(cell.fg), color(cell.bg));
}

// Covers the fields that referenceCell fills in. A field added to the comparison has to be set
// there, and shown in describe, for a failure to make sense.
bool sameCell(const TerminalCell& a, const TerminalCell& b) {
  return a.ch == b.ch && a.width == b.width && a.bold == b.bold && a.italic == b.italic &&
         a.underline == b.underline && a.reverse == b.reverse && a.fg == b.fg && a.bg == b.bg;
}

// The first difference between the two, or an empty string.
QString firstDifference(const TerminalModel& model, const ReferenceTerminal& reference) {
  // Size and scroll-back length are compared before any cell, so that a line number means the same
  // line on both sides in the loop below.
  if (model.columns() != reference.columns() || model.rows() != reference.rows()) return u"size"_s;
  if (model.scrollbackLines() != reference.scrollbackLines()) {
    return u"scroll-back %1 lines, libvterm %2"_s.arg(model.scrollbackLines()).arg(reference.scrollbackLines());
  }
  const VTermPos cursor = reference.cursor();
  if (model.cursorX() != cursor.col || model.cursorY() != cursor.row) {
    return u"cursor %1,%2, libvterm %3,%4"_s.arg(model.cursorX()).arg(model.cursorY()).arg(cursor.col).arg(cursor.row);
  }
  for (int line = 0; line < reference.scrollbackLines() + reference.rows(); ++line) {
    for (int col = 0; col < reference.lineWidth(line); ++col) {
      const TerminalCell ours = model.cellAt(line, col);
      const TerminalCell theirs = reference.cellAt(line, col);
      if (!sameCell(ours, theirs)) {
        return u"line %1 column %2: %3, libvterm %4"_s.arg(line).arg(col).arg(describe(ours), describe(theirs));
      }
    }
    // Reads one column past the end of the line, where the model must answer with an empty cell.
    // This catches a model line that has kept more cells than libvterm's.
    if (model.cellAt(line, reference.lineWidth(line)).ch != 0) return u"line %1 is longer"_s.arg(line);
  }
  return {};
}

// A step of a case: output to write, or a new size when `columns` is set.
struct Step {
  QString text;
  int columns = 0;
  int rows = 0;
};

// The name is a bare pointer, so its text has to live as long as the case is in use.
struct Case {
  const char* name;
  int columns;
  int rows;
  int maxLines;
  QList<Step> steps;
};

QString numberedLines(int from, int to, const QString& prefix = {}) {
  QString out;
  for (int i = from; i < to; ++i) out += prefix + u"line "_s + QString::number(i) + u"\r\n"_s;
  return out;
}

// Runs the steps on both, comparing after each one.
void expectSameScreens(const Case& c) {
  // Both terminals start with the same size and scroll-back limit, and they live through all the
  // steps, so each step builds on the state the earlier ones left.
  TerminalModel model(c.maxLines);
  model.resize(c.columns, c.rows);
  ReferenceTerminal reference(c.columns, c.rows, c.maxLines);
  int index = 0;
  for (const Step& step : c.steps) {
    // A step with a column count only resizes; its text is not written.
    if (step.columns > 0) {
      model.resize(step.columns, step.rows);
      reference.resize(step.columns, step.rows);
    } else {
      model.write(step.text);
      // The model takes the QString itself and libvterm the same text as UTF-8.
      reference.write(step.text.toUtf8());
    }
    const QString difference = firstDifference(model, reference);
    // Stops at the first step that differs, since later ones would just repeat the damage. ASSERT
    // returns from this function alone; a caller that wants to stop as well must ask
    // HasFatalFailure().
    ASSERT_TRUE(difference.isEmpty()) << c.name << ", step " << index << ": " << difference.toStdString()
                                      << "\nafter writing " << QString(step.text).replace(u'\x1b', u"^["_s).toStdString();
    ++index;
  }
}

}  // namespace

TEST(TerminalModelReferenceTest, ScreenMatchesLibvtermScreenCellForCell) {
  // Holds palette colours, an index above 15, an RGB colour and several attributes at once. The
  // first 20 characters, used below as a line prefix, end inside "green bg" and not within an
  // escape sequence, so red on green stays switched on for the text that follows.
  const QString colours = u"\x1b[31mred\x1b[42mgreen bg\x1b[1;3;4;7mall\x1b[0m \x1b[38;5;200mx\x1b[48;2;1;2;3my\x1b[0m"_s;
  // Each case gives columns, rows, the scroll-back limit and its steps. The first prints far more
  // lines than its limit of 6, so the oldest must drop out. libvterm sends a row to the
  // scroll-back when it leaves the top of the main screen at full width; a region that starts
  // lower, side margins and the alternate screen push nothing, and separate cases cover them.
  // Steps with empty text are resizes: {{}, 8, 3} means 8 columns by 3 rows.
  const QList<Case> cases = {
      {"lines scroll past the scroll-back's limit, colours and attributes kept", 20, 5, 6,
       {{colours + u"\r\n"_s}, {numberedLines(0, 30, colours.left(20))}, {u"\x1b[44mblue\r\n\r\nrows\x1b[0m"_s}}},
      {"a scroll region from the top sends its rows to the scroll-back", 12, 6, 50,
       {{numberedLines(0, 6)}, {u"\x1b[1;3r\x1b[3;1H"_s}, {u"a\nb\nc\nd"_s}, {u"\x1b[r\x1b[6;1Hend\r\n"_s}}},
      {"a scroll region in the middle keeps the rows outside it", 12, 7, 50,
       {{numberedLines(0, 7)},
        {u"\x1b[2;5r\x1b[5;1H"_s},
        {u"x\ny\nz\n\x1b[45mbce\n"_s},
        {u"\x1b[2;1H\x1bM\x1bMup\x1b[0m"_s},
        {u"\x1b[r\x1b[7;1H\n\n"_s}}},
      {"inserted and deleted lines, inside a region and out of one", 10, 6, 20,
       {{numberedLines(0, 6)},
        {u"\x1b[3;1H\x1b[2L"_s},
        {u"\x1b[1M\x1b[43m\x1b[3M"_s},
        {u"\x1b[2;4r\x1b[3;1H\x1b[L\x1b[2M\x1b[9L\x1b[0m\x1b[r"_s}}},
      {"inserted, deleted and erased characters and erased lines and screens", 16, 5, 10,
       {{u"0123456789abcdef0123456789\r\nsecond line here\r\nthird"_s},
        {u"\x1b[1;3H\x1b[2@\x1b[3P\x1b[4X"_s},
        {u"\x1b[46m\x1b[2;5H\x1b[K\x1b[3;2H\x1b[1K\x1b[1;8H\x1b[99@"_s},
        {u"\x1b[4;4H\x1b[1J\x1b[0m\x1b[5;1Htail\x1b[5;3H\x1b[J"_s},
        {u"\x1b[41m\x1b[2J\x1b[0mafter"_s}}},
      {"scrolling up and down by a count, also by more than the screen", 10, 5, 20,
       {{numberedLines(0, 5)}, {u"\x1b[2S"_s}, {u"\x1b[3T"_s}, {u"\x1b[47m\x1b[99S\x1b[0m"_s}, {numberedLines(5, 9)}}},
      {"wide characters, wrapped at the edge and half overwritten", 9, 4, 20,
       {{u"中文字a\r\n"_s},
        {u"abcdefgh中\r\n"_s},
        {u"\x1b[1;2Hx\x1b[1;5H\x1b[31m文\x1b[0m"_s},
        {u"e\u0301 😀 한국어 日本語の文字が流れる\r\n"_s},
        {u"\x1b[1;1H\x1b[2P\x1b[2;3H\x1b[@"_s},
        {numberedLines(0, 6, u"全角"_s)}}},
      {"the alternate screen, entered and left", 12, 5, 20,
       {{numberedLines(0, 7)},
        {u"\x1b[33m$ top\x1b[?1049h\x1b[H\x1b[2J"_s},
        {numberedLines(0, 12, u"PID "_s)},
        {u"\x1b[?1049l"_s},
        {u"back\r\n\x1b[?47hold\r\n\x1b[?47l\x1b[?1047hnew\x1b[?1047l\r\n"_s}}},
      {"left and right margins scroll only the cells between them", 12, 6, 20,
       {{numberedLines(0, 6)},
        {u"\x1b[?69h\x1b[3;8s\x1b[2;5r\x1b[5;4H"_s},
        {u"ab\ncd\n\x1b[44mef\n\x1b[2;4H\x1bM\x1b[2@\x1b[P\x1b[L\x1b[M"_s},
        {u"\x1b[0m\x1b[s\x1b[r\x1b[?69l\x1b[6;1H\n\n"_s}}},
      {"reverse video and protected cells", 12, 4, 20,
       {{u"\x1b[?5hplain\x1b[7minverse\x1b[0m\r\n"_s},
        {numberedLines(0, 4)},
        {u"\x1b[?5l\x1b[1;1H\x1b[1\"qkeep\x1b[0\"qgone\x1b[?2J"_s},
        {u"\x1b[2;1H\x1b[1\"qKK\x1b[0\"qxx\x1b[2;1H\x1b[?K"_s}}},
      {"resizing pushes rows into the scroll-back and brings them back", 10, 5, 20,
       {{numberedLines(0, 8)},
        {{}, 8, 3},
        {u"\x1b[33mcut\x1b[0m"_s},
        {{}, 12, 7},
        {numberedLines(8, 10)},
        {u"\x1b[?1049htop\r\n"_s},
        {{}, 6, 3},
        {{}, 10, 6},
        {u"\x1b[?1049l"_s},
        {{}, 10, 2}}},
  };
  // A failure ends its own case, and the others still run.
  for (const Case& c : cases) expectSameScreens(c);
}

// Plain text is painted beside libvterm's parser; where the parser would print it otherwise
// (a pending wrap, a character set, insert mode, a combining character, a clamped cursor) the
// screen must still be libvterm's.
TEST(TerminalModelReferenceTest, PlainTextPaintedBesideTheParserMatchesLibvterm) {
  // After a full row the cursor stays in the last column with a wrap pending. The next printed
  // character goes to a new line, while a backspace or a cursor move starts from the last column.
  const QString row = u"abcdefghijklmnopqrst"_s;  // exactly one row of the cases' 20 columns
  // Lengths are chosen around the 20 columns: row.left(19) stops one short, and two rows with
  // seven letters more wrap twice. Where a digit follows the escape character, as in ESC 7, the
  // literal is split in two, because \x1b7 would be read as one hex number. Some cases carry a
  // mode or character set from one step into the next, so their steps cannot be reordered freely.
  const QList<Case> cases = {
      {"runs ending one short of, exactly at and past the right edge, then a control byte", 20, 5, 20,
       {{row.left(19) + u"\r\n"_s},
        {row + u"\r\n"_s},
        {row + u"\b\x1b[31mX\x1b[0m"_s},
        {u"\r\n"_s + row},
        {u"\x1b[Ktail\r\n"_s},
        {row + row + row.left(7) + u"\r\n"_s}}},
      {"a pending wrap left by one write and taken by the next", 20, 4, 20,
       {{row}, {u"0123456789012345\r\n"_s}, {row}, {u"\x1b[2Cmore text after"_s}}},
      {"no auto-wrap: the run's tail keeps overwriting the last cell", 20, 4, 20,
       {{u"\x1b[?7l"_s + row + u"0123456789\r\n"_s}, {u"\x1b[?7h"_s + row + u"0123456789"_s}}},
      {"DEC graphics, designated and shifted in and out", 20, 6, 20,
       {{u"\x1b(0ABCDlqqqqqqqqk\x1b(B\r\n"_s},
        {u"\x1b)0\x0eXY x_xqqqqqqqqqq\x0f plain text after\r\n"_s},
        {u"\x1b(0"_s},
        {u"M mqqqqqqqqqqqqj\r\n"_s},
        {u"\x1b(Bplain again, written\r\n\x1b(APOUND ## #### signs\x1b(B\r\n"_s},
        {u"\x1bNabcdefghijkl\x1b)0\x1bOqqqqqqqqqq\x1b*0\x1bnABCDEFGHqqqqqqqq\x1b\x63\r\n"_s}}},
      {"insert mode pushes the row's cells right for every character", 20, 4, 20,
       {{row + u"\r\n"_s + row}, {u"\x1b[1;3H\x1b[4hinserted text\x1b[4l"_s}, {u"\x1b[2;1H\x1b[4h0123456789\x1b[4l"_s}}},
      {"combining characters after a run join its last character", 20, 4, 20,
       {{u"plain text e\u0301 and cafe\u0301\r\n"_s},
        {u"0123456789a"_s},
        {u"\u0301\u0302tail\r\n"_s},
        // With the ASCII set designated, libvterm decodes ASCII apart from what follows it.
        {u"\x1b(B\u00e90123456789abcdefgh\u0301\r\n"_s},
        {u"\x1b[?7l\u00e90123456789abcdefghijk\u0301\x1b[?7h\r\nabcdefghijklmnopqrs\u0301\x1b(B\r\n"_s}}},
      {"text inside titles and device strings is no text", 20, 4, 20,
       {{u"abc0\x1b]0;title text here\x07visible text here\r\n"_s},
        {u"\x1b]2;another title\x1b\\then visible\r\n"_s},
        {u"x+\x1bP+q544e544e544e\x1b\\after the string\r\n"_s},
        {u"zz\x1b_zzzzzzzzzz\x1b\\y\x1b^yyyyyyyyyyyy\x1b\\x\x1bXxxxx\x1bxxxxxxxxx\x1b\\ after\r\n"_s},
        {u"\x1b]0;cut short by\x18 a cancel and text\r\n"_s},
        {u"abc0\x1b]0;title cut short by\x1b[31ma sequence, then text\x1b[0m\r\n"_s},
        {u"\x1b[12;\x1b[31mred after a broken sequence\x1b[0m"_s}}},
      {"runs led by other text and wide characters", 20, 5, 20,
       {{u"été-folder and more text\r\n"_s}, {u"中文 and then ascii text\r\n"_s}, {u"abcdefghijklmnopqr中s\r\n"_s},
        {u"Ελληνικά и кириллица ŁÓDŹ\u00ad ǅ ʃ µ text\u0483\r\n"_s}}},
      {"double-width lines, origin mode and margins", 20, 6, 20,
       {{u"\x1b#6double width line text\r\n"_s},
        {u"\x1b[2;5r\x1b[?6h\x1b[2;3Horigin mode text run\x1b[?6l\x1b[r"_s},
        {u"\x1b[?69h\x1b[3;9s\x1b[5;1Htext past the margins\x1b[?69l"_s},
        {u"\x1b[?6h\x1b[?69h\x1b[2;8s\x1b[3;12r\x1b[1;1Hmargins and origin together here"_s},
        {u"\x1b[?69l\x1b[?6l\x1b[r\x1b[6;1Hplain once more text"_s}}},
      // libvterm's cursor save and restore keeps no character set, shift or origin mode: the
      // runs after ESC 8 print in the sets in use, as libvterm prints them.
      {"cursor save and restore around character sets, shifts and origin mode", 20, 8, 20,
       {{u"\x1b(0\x1b" "7\x1b(Bqqqqqqqqqq\x1b" "8qqqqqqqqqq\r\n"_s},
        {u"\x1b(B\x1b" "7\x1b(0lqqqqqqqqk\x1b" "8xxxxxxxxxxx\x1b(B\r\n"_s},
        {u"\x1b)0\x0e\x1b" "7\x0fqqqqqqqqqq\x1b" "8qqqqqqqqqq\x0f\r\n"_s},
        {u"\x1b[2;6r\x1b[?6h\x1b" "7\x1b[?6l\x1b" "8\x1b[1;1Hrow one text run\x1b[r\r\n"_s},
        {u"\x1b*0\x1bn\x1b[!pqqqqqqqqqq\x1b(B\x1b\x63"_s},
        {u"\x1b[4;1H\x1b(0\x1b[s\x1b(B\x1b[uqqqqqqqqqq\x1b(B"_s}}},
      {"a protected pen and reverse video", 20, 4, 20,
       {{u"\x1b[1\"q\x1b[7;33mprotected text run\x1b[0\"q\x1b[0m\r\n"_s}, {u"\x1b[1;1H\x1b[?K\x1b[?5hafter it all\x1b[?5l"_s}}},
  };
  for (const Case& c : cases) expectSameScreens(c);
  // A byte that prints nothing (DEL, a control) at every place of a run, whose text is passed
  // several bytes at a time.
  Case stray{"a DEL or a control byte at every place of a run", 20, 5, 20, {}};
  // Seventeen letters have 18 places for the odd byte, from before the first to after the last.
  // With three bytes that makes 54 steps, and the text stays short enough not to wrap in 20
  // columns.
  for (int at = 0; at <= 17; ++at) {
    for (const char16_t odd : {u'\x7f', u'\x1f', u'\b'}) {
      QString text = u"abcdefghijklmnopq"_s;
      text.insert(at, QChar(odd));
      stray.steps.append(Step{text + u"\r\n"_s});
    }
  }
  // All 54 steps run on one pair of terminals. The step number in a failure gives the place as
  // step / 3 and the byte as step % 3: step 7 is place 2, byte 0x1F.
  expectSameScreens(stray);
}

// Fragments of all of the above in a seeded random order, written in pieces split anywhere (an
// escape sequence may arrive in two writes).
TEST(TerminalModelReferenceTest, RandomMixesOfSequencesMatchLibvterm) {
  // Several fragments leave something open, such as a title without an end, insert mode, margins
  // or the alternate screen. What a later fragment does then depends on those before it, and a
  // string may swallow text until a terminator or a cancel arrives.
  const QStringList fragments = {
      u"word "_s,          u"\r\n"_s,       u"\n"_s,         u"\x1b[31m"_s,    u"\x1b[0m"_s,     u"\x1b[44m"_s,
      u"\x1b[1;7m"_s,      u"中文"_s,       u"😀"_s,         u"\x1b[2;4r"_s,   u"\x1b[r"_s,      u"\x1b[3L"_s,
      u"\x1b[2M"_s,        u"\x1b[4@"_s,    u"\x1b[3P"_s,    u"\x1b[2X"_s,     u"\x1b[K"_s,      u"\x1b[1J"_s,
      u"\x1b[2S"_s,        u"\x1b[T"_s,     u"\x1bM"_s,      u"\x1b[H"_s,      u"\x1b[5;7H"_s,   u"\x1b[?1049h"_s,
      u"\x1b[?1049l"_s,    u"\x1b[?69h\x1b[2;6s"_s,          u"\x1b[?69l"_s,   u"\t"_s,          u"\b"_s,
      u"0123456789abcdef"_s, u"\x1b[?5h"_s, u"\x1b[?5l"_s,   u"\x1b[1\"q"_s,   u"\x1b[0\"q"_s,   u"\x1b[?J"_s,
      u"\x1b[?7l"_s,       u"\x1b[?7h"_s,   u"\x1b[2J"_s,    u"\x1b[6n"_s,     u"\x1b[4h"_s,     u"\x1b[4l"_s,
      u"\x1b#6"_s,         u"\x1b#3"_s,     u"\x1b#5"_s,
      // Runs of plain text of many lengths, and what makes text print otherwise.
      u"the quick brown fox jumps"_s,        u"0123456789abc"_s, u"é plain text after"_s,   u"text e\u0301"_s,
      u"\u0301"_s,        u"\x1b(0"_s,     u"\x1b(B"_s,     u"\x1b)0\x0e"_s, u"\x0f"_s,       u"\x1bN"_s,
      u"\x1b]0;title text\x07"_s,           u"\x1b]2;title"_s, u"\x1b\\"_s,        u"\x18"_s,       u"\x1b[?6h"_s,
      u"\x1b[?6l"_s,      u"\x1b\x37"_s,      u"\x1b\x38"_s,      u"\x1b[3C"_s,      u"\x1bP+q data"_s,
      u"\x1b_apc text"_s, u"\x1bXsos text"_s, u"\x1b^pm text"_s, u"\x1b(A"_s,
  };
  // Fixed seeds make each run repeatable, and the seed in the case's name is enough to build the
  // same output again.
  for (quint32 seed = 1; seed <= 300; ++seed) {
    QRandomGenerator random(seed);
    QString output;
    for (int i = 0; i < 300; ++i) output += fragments.at(static_cast<qsizetype>(random.bounded(fragments.size())));
    // A small screen and a short scroll-back make wrapping, scrolling and dropping of old lines
    // frequent.
    Case c{"random mix", 14, 6, 25, {}};
    for (qsizetype at = 0; at < output.size();) {
      // bounded(40) gives 0 to 39, so a piece has 1 to 40 UTF-16 units, or fewer when less is
      // left.
      qsizetype length = std::min<qsizetype>(output.size() - at, 1 + random.bounded(40));
      // A write holds whole characters.
      if (output.at(at + length - 1).isHighSurrogate() && at + length < output.size()) ++length;
      // A piece ending between the two halves of a character such as 😀 would lose it, since toUtf8
      // converts each piece on its own; the added unit keeps the pair together.
      c.steps.append(Step{output.mid(at, length)});
      at += length;
    }
    // The string must stay alive until expectSameScreens returns, because the case holds just a
    // pointer to its characters.
    const std::string name = "random mix, seed " + std::to_string(seed);
    c.name = name.c_str();
    expectSameScreens(c);
    // Ends the test at the first seed that fails, so one fault does not fill the log with up to
    // 300 reports.
    if (HasFatalFailure()) return;
  }
}
