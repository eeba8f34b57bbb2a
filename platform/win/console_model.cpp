// The console screen-buffer model and its real output functions.
#include "console_real.h"
#include "io_dispatch.h"

#include <algorithm>
#include <mutex>

namespace vnwin {

namespace {

struct ScreenBuffer {
    SHORT width = 80;
    SHORT height = 300;
    std::vector<CHAR_INFO> cells;
    COORD cursor{0, 0};
    SMALL_RECT window{0, 0, 79, 24};
    WORD attributes = 7;
    bool cursorVisible = true;
    DWORD cursorSize = 25;

    CHAR_INFO& at(int x, int y) { return cells[static_cast<size_t>(y) * width + x]; }
    void clear() { cells.assign(static_cast<size_t>(width) * height, CHAR_INFO{u' ', attributes}); }
};

struct ConsoleObject : KernelObject {
    explicit ConsoleObject(std::shared_ptr<ScreenBuffer> b) : KernelObject(Kind::Console), buffer(std::move(b)) {}
    std::shared_ptr<ScreenBuffer> buffer;
};

std::mutex g_consoleMutex;
std::shared_ptr<ScreenBuffer> g_active;
HANDLE g_stdout = nullptr;
int g_redirectFd = -1;

std::shared_ptr<ScreenBuffer> activeLocked()
{
    if (!g_active) {
        g_active = std::make_shared<ScreenBuffer>();
        g_active->clear();
    }
    return g_active;
}

std::shared_ptr<ScreenBuffer> bufferOf(HANDLE handle)
{
    auto console = lookupAs<ConsoleObject>(handle, Kind::Console);
    if (!console) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    return console->buffer;
}

void keepCursorInView(ScreenBuffer& b)
{
    if (b.cursor.Y > b.window.Bottom) {
        const SHORT shift = static_cast<SHORT>(b.cursor.Y - b.window.Bottom);
        b.window.Top = static_cast<SHORT>(b.window.Top + shift);
        b.window.Bottom = static_cast<SHORT>(b.window.Bottom + shift);
    }
}

void putText(ScreenBuffer& b, const char16_t* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const char16_t ch = text[i];
        if (ch == u'\n') {
            b.cursor.X = 0;
            ++b.cursor.Y;
        } else if (ch == u'\r') {
            b.cursor.X = 0;
        } else {
            b.at(b.cursor.X, b.cursor.Y) = CHAR_INFO{ch, b.attributes};
            if (++b.cursor.X >= b.width) {
                b.cursor.X = 0;
                ++b.cursor.Y;
            }
        }
        if (b.cursor.Y >= b.height) {
            b.cells.erase(b.cells.begin(), b.cells.begin() + b.width);
            b.cells.resize(static_cast<size_t>(b.width) * b.height, CHAR_INFO{u' ', b.attributes});
            b.cursor.Y = static_cast<SHORT>(b.height - 1);
        }
    }
    keepCursorInView(b);
}

std::u16string widen(const char* text, size_t length)
{
    std::u16string out;
    for (size_t i = 0; i < length; ++i)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
    return out;
}

bool inside(const ScreenBuffer& b, COORD c)
{
    return c.X >= 0 && c.Y >= 0 && c.X < b.width && c.Y < b.height;
}

template <class Put>
BOOL fillLinear(HANDLE h, DWORD length, COORD c, DWORD* written, Put put)
{
    auto b = bufferOf(h);
    if (!b)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    if (!inside(*b, c)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const size_t start = static_cast<size_t>(c.Y) * b->width + c.X;
    const size_t count = std::min<size_t>(length, b->cells.size() - start);
    for (size_t i = 0; i < count; ++i)
        put(b->cells[start + i], i);
    if (written)
        *written = static_cast<DWORD>(count);
    return TRUE;
}

BOOL writeCells(HANDLE h, const CHAR_INFO* cells, COORD size, COORD coord, SMALL_RECT* region)
{
    auto b = bufferOf(h);
    if (!b || !cells || !region)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    for (int y = region->Top; y <= region->Bottom; ++y)
        for (int x = region->Left; x <= region->Right; ++x) {
            const int sx = coord.X + x - region->Left;
            const int sy = coord.Y + y - region->Top;
            if (x < 0 || y < 0 || x >= b->width || y >= b->height || sx >= size.X || sy >= size.Y)
                continue;
            b->at(x, y) = cells[static_cast<size_t>(sy) * size.X + sx];
        }
    return TRUE;
}

BOOL scroll(HANDLE h, const SMALL_RECT* source, const SMALL_RECT* clip, COORD dest, const CHAR_INFO* fill)
{
    auto b = bufferOf(h);
    if (!b || !source || !fill)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    const SMALL_RECT bounds{0, 0, static_cast<SHORT>(b->width - 1), static_cast<SHORT>(b->height - 1)};
    const SMALL_RECT c = clip ? *clip : bounds;
    auto clipped = [&](int x, int y) {
        return x >= std::max(c.Left, bounds.Left) && x <= std::min(c.Right, bounds.Right)
               && y >= std::max(c.Top, bounds.Top) && y <= std::min(c.Bottom, bounds.Bottom);
    };
    std::vector<std::pair<COORD, CHAR_INFO>> moved;
    for (int y = source->Top; y <= source->Bottom; ++y)
        for (int x = source->Left; x <= source->Right; ++x)
            if (x >= 0 && y >= 0 && x < b->width && y < b->height) {
                moved.push_back({COORD{static_cast<SHORT>(dest.X + x - source->Left),
                                       static_cast<SHORT>(dest.Y + y - source->Top)},
                                 b->at(x, y)});
                if (clipped(x, y))
                    b->at(x, y) = *fill;
            }
    for (auto& [at, cell] : moved)
        if (clipped(at.X, at.Y))
            b->at(at.X, at.Y) = cell;
    return TRUE;
}

} // namespace

HANDLE openConsoleOutput()
{
    std::lock_guard guard(g_consoleMutex);
    return addHandle(std::make_shared<ConsoleObject>(activeLocked()));
}

BOOL consoleWriteBytes(const std::shared_ptr<KernelObject>& object, const void* data, DWORD length, DWORD* done)
{
    auto console = std::static_pointer_cast<ConsoleObject>(object);
    const auto text = widen(static_cast<const char*>(data), length);
    std::lock_guard guard(g_consoleMutex);
    putText(*console->buffer, text.data(), text.size());
    if (done)
        *done = length;
    return TRUE;
}

BOOL real_WriteConsoleW(HANDLE h, const void* t, DWORD n, DWORD* w, LPVOID)
{
    auto b = bufferOf(h);
    if (!b)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    putText(*b, static_cast<const char16_t*>(t), n);
    if (w)
        *w = n;
    return TRUE;
}

BOOL real_WriteConsoleA(HANDLE h, const void* t, DWORD n, DWORD* w, LPVOID)
{
    auto b = bufferOf(h);
    if (!b)
        return FALSE;
    const auto text = widen(static_cast<const char*>(t), n);
    std::lock_guard guard(g_consoleMutex);
    putText(*b, text.data(), text.size());
    if (w)
        *w = n;
    return TRUE;
}

BOOL real_WriteFile(HANDLE h, LPCVOID data, DWORD n, DWORD* done, OVERLAPPED* overlapped)
{
    auto object = lookup(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    switch (object->kind) {
    case Kind::Console:
        return consoleWriteBytes(object, data, n, done);
    case Kind::Pipe:
        return pipeWrite(object, data, n, done, overlapped);
    case Kind::DiskFile:
        return diskWrite(object, data, n, done);
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
}

BOOL real_WriteConsoleOutputCharacterW(HANDLE h, LPCWSTR t, DWORD n, COORD c, DWORD* w)
{
    return fillLinear(h, n, c, w, [t](CHAR_INFO& cell, size_t i) { cell.UnicodeChar = t[i]; });
}

BOOL real_WriteConsoleOutputCharacterA(HANDLE h, LPCSTR t, DWORD n, COORD c, DWORD* w)
{
    return fillLinear(h, n, c, w, [t](CHAR_INFO& cell, size_t i) {
        cell.UnicodeChar = static_cast<char16_t>(static_cast<unsigned char>(t[i]));
    });
}

BOOL real_SetConsoleCursorPosition(HANDLE h, COORD c)
{
    auto b = bufferOf(h);
    if (!b)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    if (!inside(*b, c)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    b->cursor = c;
    return TRUE;
}

BOOL real_SetConsoleActiveScreenBuffer(HANDLE h)
{
    auto b = bufferOf(h);
    if (!b)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    g_active = b;
    return TRUE;
}

BOOL real_WriteConsoleOutputW(HANDLE h, const CHAR_INFO* b, COORD s, COORD c, SMALL_RECT* r)
{
    return writeCells(h, b, s, c, r);
}

BOOL real_WriteConsoleOutputA(HANDLE h, const CHAR_INFO* b, COORD s, COORD c, SMALL_RECT* r)
{
    return writeCells(h, b, s, c, r);
}

BOOL real_FillConsoleOutputCharacterW(HANDLE h, WCHAR ch, DWORD n, COORD c, DWORD* w)
{
    return fillLinear(h, n, c, w, [ch](CHAR_INFO& cell, size_t) { cell.UnicodeChar = ch; });
}

BOOL real_FillConsoleOutputCharacterA(HANDLE h, CHAR ch, DWORD n, COORD c, DWORD* w)
{
    const auto wide = static_cast<char16_t>(static_cast<unsigned char>(ch));
    return fillLinear(h, n, c, w, [wide](CHAR_INFO& cell, size_t) { cell.UnicodeChar = wide; });
}

BOOL real_FillConsoleOutputAttribute(HANDLE h, WORD a, DWORD n, COORD c, DWORD* w)
{
    return fillLinear(h, n, c, w, [a](CHAR_INFO& cell, size_t) { cell.Attributes = a; });
}

BOOL real_ScrollConsoleScreenBufferW(HANDLE h, const SMALL_RECT* s, const SMALL_RECT* c, COORD d, const CHAR_INFO* f)
{
    return scroll(h, s, c, d, f);
}

BOOL real_ScrollConsoleScreenBufferA(HANDLE h, const SMALL_RECT* s, const SMALL_RECT* c, COORD d, const CHAR_INFO* f)
{
    return scroll(h, s, c, d, f);
}

BOOL real_SetConsoleTextAttribute(HANDLE h, WORD a)
{
    auto b = bufferOf(h);
    if (!b)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    b->attributes = a;
    return TRUE;
}

BOOL real_SetConsoleScreenBufferSize(HANDLE h, COORD s)
{
    auto b = bufferOf(h);
    if (!b)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    if (s.X <= b->window.Right || s.Y <= b->window.Bottom) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<CHAR_INFO> cells(static_cast<size_t>(s.X) * s.Y, CHAR_INFO{u' ', b->attributes});
    for (int y = 0; y < std::min(s.Y, b->height); ++y)
        for (int x = 0; x < std::min(s.X, b->width); ++x)
            cells[static_cast<size_t>(y) * s.X + x] = b->at(x, y);
    b->cells = std::move(cells);
    b->width = s.X;
    b->height = s.Y;
    return TRUE;
}

BOOL real_SetConsoleWindowInfo(HANDLE h, BOOL absolute, const SMALL_RECT* r)
{
    auto b = bufferOf(h);
    if (!b || !r)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    SMALL_RECT w = *r;
    if (!absolute)
        w = SMALL_RECT{static_cast<SHORT>(b->window.Left + r->Left), static_cast<SHORT>(b->window.Top + r->Top),
                       static_cast<SHORT>(b->window.Right + r->Right),
                       static_cast<SHORT>(b->window.Bottom + r->Bottom)};
    if (w.Left < 0 || w.Top < 0 || w.Right < w.Left || w.Bottom < w.Top || w.Right >= b->width
        || w.Bottom >= b->height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    b->window = w;
    return TRUE;
}

} // namespace vnwin

using namespace vnwin;

HANDLE GetStdHandle(DWORD which)
{
    if (which != STD_OUTPUT_HANDLE && which != STD_ERROR_HANDLE)
        return INVALID_HANDLE_VALUE;
    std::lock_guard guard(g_consoleMutex);
    if (!g_stdout)
        g_stdout = g_redirectFd >= 0 ? addHandle(std::make_shared<DiskFileObject>(g_redirectFd))
                                     : addHandle(std::make_shared<ConsoleObject>(activeLocked()));
    return g_stdout;
}

BOOL GetConsoleScreenBufferInfo(HANDLE h, CONSOLE_SCREEN_BUFFER_INFO* info)
{
    auto b = bufferOf(h);
    if (!b || !info)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    info->dwSize = COORD{b->width, b->height};
    info->dwCursorPosition = b->cursor;
    info->wAttributes = b->attributes;
    info->srWindow = b->window;
    info->dwMaximumWindowSize = COORD{b->width, std::min<SHORT>(b->height, 60)};
    return TRUE;
}

BOOL GetConsoleCursorInfo(HANDLE h, CONSOLE_CURSOR_INFO* info)
{
    auto b = bufferOf(h);
    if (!b || !info)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    info->dwSize = b->cursorSize;
    info->bVisible = b->cursorVisible ? TRUE : FALSE;
    return TRUE;
}

BOOL SetConsoleCursorInfo(HANDLE h, const CONSOLE_CURSOR_INFO* info)
{
    auto b = bufferOf(h);
    if (!b || !info)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    b->cursorSize = info->dwSize;
    b->cursorVisible = info->bVisible != 0;
    return TRUE;
}

BOOL ReadConsoleOutputW(HANDLE h, CHAR_INFO* buffer, COORD size, COORD coord, SMALL_RECT* region)
{
    auto b = bufferOf(h);
    if (!b || !buffer || !region)
        return FALSE;
    std::lock_guard guard(g_consoleMutex);
    if (region->Left < 0 || region->Top < 0 || region->Right >= b->width || region->Bottom >= b->height
        || region->Right < region->Left || region->Bottom < region->Top) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (int y = region->Top; y <= region->Bottom; ++y)
        for (int x = region->Left; x <= region->Right; ++x) {
            const int dx = coord.X + x - region->Left;
            const int dy = coord.Y + y - region->Top;
            if (dx < size.X && dy < size.Y)
                buffer[static_cast<size_t>(dy) * size.X + dx] = b->at(x, y);
        }
    return TRUE;
}

void VnConsoleReset(SHORT bufferWidth, SHORT bufferHeight, SHORT windowWidth, SHORT windowHeight)
{
    std::lock_guard guard(g_consoleMutex);
    auto b = activeLocked();
    b->width = bufferWidth;
    b->height = bufferHeight;
    b->clear();
    b->cursor = COORD{0, 0};
    b->window = SMALL_RECT{0, 0, static_cast<SHORT>(windowWidth - 1), static_cast<SHORT>(windowHeight - 1)};
    b->cursorVisible = true;
}

void VnConsoleRedirectStdout(int fd)
{
    std::lock_guard guard(g_consoleMutex);
    g_redirectFd = fd;
    if (g_stdout) {
        removeHandle(g_stdout);
        g_stdout = nullptr;
    }
}
