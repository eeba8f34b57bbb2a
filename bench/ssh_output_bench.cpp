// 16 MiB of shell output (cat of a file) through the SSH window's road: the SSH channel from
// vn-ssh-standin, the UTF-8 decoding across chunks, the terminal write and the line record
// (appendOutput), against reading the same bytes from a plain pseudo-terminal running the same
// cat, in the same run, and against the same cat's output read from a bare SSH channel with the
// same cipher (what an SSH road cannot beat: the server's pty reads and the encryption on both
// ends). The terminal alone takes the same output in the chunks the SSH client
// hands over, against the pseudo-terminal read and against libvterm's own screen layer. And floods of 64 to 512 MiB through the same road: the process's resident
// memory after each against before (flat: the client reads only as fast as the window takes) and
// the longest the event loop went without a turn meanwhile.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>
#include <libssh/libssh.h>
#include <pty.h>
#include <vterm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "remote_ssh_vm.h"
#include "ssh_client.h"
#include "terminal_model.h"
#include "utf8_chunk_decoder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kOutputBytes = 16 * 1024 * 1024;

// The file both sides print and the SSH server that serves the SSH side.
struct SshBenchWorld {
  QTemporaryDir dir;
  QString file;
  QProcess server;
  int port = 0;

  SshBenchWorld() {
    file = dir.filePath(u"output.txt"_s);
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    const QByteArray line = QByteArray("drwxr-xr-x  2 demo demo 4096 Dec 19 12:00 \xc3\xa9t\xc3\xa9-folder \x1b[01;34mdocs\x1b[0m\n");
    for (qint64 written = 0; written < kOutputBytes; written += line.size()) out.write(line);
    out.close();
    QFile account(dir.filePath(u"account.json"_s));
    account.open(QIODevice::WriteOnly);
    account.write(R"({"user":"bench","password":"bench-pw"})");
    account.close();
    account.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir(dir.path()).mkdir(u"home"_s);
    server.start(QString::fromUtf8(VN_SSH_STANDIN_PATH), {u"--dir"_s, dir.filePath(u"server"_s), u"--account"_s,
                                                       account.fileName(), u"--home"_s, dir.filePath(u"home"_s)});
    server.waitForReadyRead(10000);
    port = QJsonDocument::fromJson(server.readLine()).object().value(u"port"_s).toInt();
  }
  ~SshBenchWorld() {
    server.kill();
    server.waitForFinished(3000);
  }
};

SshBenchWorld& sshBenchWorld() {
  static SshBenchWorld world;
  return world;
}

// Runs `task` to its end on the event loop.
template <typename T>
T sshBenchAwait(QCoro::Task<T> task) {
  std::optional<T> result;
  auto runner = [](QCoro::Task<T> t, std::optional<T>* into) -> QCoro::Task<> { *into = co_await std::move(t); };
  runner(std::move(task), &result);
  while (!result) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return *result;
}

void BM_SshWindowOutput(benchmark::State& state) {
  SshBenchWorld& world = sshBenchWorld();
  SshClient client;
  if (!sshBenchAwait(client.connectToHost(u"127.0.0.1"_s, world.port)).ok ||
      !sshBenchAwait(client.authenticatePassword(u"bench"_s, [] { return u"bench-pw"_s; })).ok ||
      !sshBenchAwait(client.openShell(SshPtyConfig{u"xterm-256color"_s, 120, 40, 0, 0})).ok) {
    state.SkipWithError("no SSH session with vn-ssh-standin");
    return;
  }
  vn::terminal::TerminalModel terminal(1000);
  terminal.resize(120, 40);
  const auto vm = RemoteSSHVM::create(u"bench"_s);
  Utf8ChunkDecoder decoder;
  qint64 received = 0;
  qint64 chunks = 0;
  bool done = false;
  QString tail;  // the marker may arrive split between two chunks
  QObject::connect(&client, &SshClient::stdoutReceived, [&](const QByteArray& bytes) {
    received += bytes.size();
    ++chunks;
    const QString text = decoder.decode(bytes);
    terminal.write(text);
    vm->appendOutput(text);
    tail = QString(tail + QStringView(text).right(64)).right(64);
    if (tail.contains(u"__bench_end__"_s)) done = true;
  });
  const QByteArray command = "cat '" + world.file.toUtf8() + "'; echo __bench_\"\"end__\r";
  // The shell's first prompt, before timing.
  QElapsedTimer settling;
  settling.start();
  while (settling.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  for (auto _ : state) {
    received = 0;
    chunks = 0;
    done = false;
    tail.clear();
    client.write(command);
    // Sleeps until something comes, as the app's event loop does: a loop that spun here took a
    // core from the server and the shell and measured the spinning, not the window.
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  state.SetBytesProcessed(state.iterations() * kOutputBytes);
  state.counters["received"] = static_cast<double>(received);
  // How the client hands the output over: the terminal takes large chunks best.
  state.counters["bytes_per_chunk"] = chunks > 0 ? static_cast<double>(received) / static_cast<double>(chunks) : 0;
  vm->dispose();
}
BENCHMARK(BM_SshWindowOutput)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The process's resident set, in MiB.
double sshBenchRssMb() {
  QFile status(u"/proc/self/status"_s);
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

void BM_SshFloodMemory(benchmark::State& state) {
  SshBenchWorld& world = sshBenchWorld();
  const qint64 floodBytes = state.range(0) * 1024 * 1024;
  SshClient client;
  if (!sshBenchAwait(client.connectToHost(u"127.0.0.1"_s, world.port)).ok ||
      !sshBenchAwait(client.authenticatePassword(u"bench"_s, [] { return u"bench-pw"_s; })).ok ||
      !sshBenchAwait(client.openShell(SshPtyConfig{u"xterm-256color"_s, 120, 40, 0, 0})).ok) {
    state.SkipWithError("no SSH session with vn-ssh-standin");
    return;
  }
  vn::terminal::TerminalModel terminal(1000);
  terminal.resize(120, 40);
  const auto vm = RemoteSSHVM::create(u"bench"_s);
  Utf8ChunkDecoder decoder;
  bool done = false;
  QString tail;
  QObject::connect(&client, &SshClient::stdoutReceived, [&](const QByteArray& bytes) {
    const QString text = decoder.decode(bytes);
    terminal.write(text);
    vm->appendOutput(text);
    tail = QString(tail + QStringView(text).right(64)).right(64);
    if (tail.contains(u"__flood_end__"_s)) done = true;
  });
  QElapsedTimer settling;
  settling.start();
  while (settling.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Lines of 100 characters, as a log or a listing floods a terminal.
  const QByteArray command = "yes 'flood 0123456789 abcdefghijklmnopqrstuvwxyz 0123456789 abcdefghijklmnopqrstuvwxyz "
                             "0123456' | head -c " + QByteArray::number(floodBytes) + "; echo __flood_\"\"end__\r";
  double before = 0;
  double after = 0;
  qint64 longestGap = 0;
  for (auto _ : state) {
    before = sshBenchRssMb();
    done = false;
    tail.clear();
    // A 10 ms timer stands for the window's input and painting: how late it runs is how long a key
    // would wait.
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTurn.restart()); });
    turn.start(10);
    client.write(command);
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    turn.stop();
    after = sshBenchRssMb();
  }
  state.SetBytesProcessed(state.iterations() * floodBytes);
  state.counters["rss_before_mb"] = before;
  state.counters["rss_growth_mb"] = after - before;
  state.counters["growth_per_output_byte"] = (after - before) * 1024 * 1024 / static_cast<double>(floodBytes);
  state.counters["longest_loop_gap_ms"] = static_cast<double>(longestGap);
  vm->dispose();
}
BENCHMARK(BM_SshFloodMemory)->Arg(64)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PlainPtyCat(benchmark::State& state) {
  const QByteArray path = sshBenchWorld().file.toLocal8Bit();
  for (auto _ : state) {
    int master = -1;
    winsize size{40, 120, 0, 0};
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      ::execl("/bin/cat", "cat", path.constData(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    char buffer[64 * 1024];
    qint64 total = 0;
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) total += n;
    ::close(master);
    ::waitpid(pid, nullptr, 0);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * kOutputBytes);
}
BENCHMARK(BM_PlainPtyCat)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The fair floor of the SSH road: the same cat in a shell of the same server, its channel read by
// a bare blocking libssh loop with the same cipher and key exchange, the bytes dropped.
void BM_BareSshChannelCat(benchmark::State& state) {
  SshBenchWorld& world = sshBenchWorld();
  ssh_session session = ssh_new();
  const int port = world.port;
  int noConfig = 0;
  int verbosity = SSH_LOG_NOLOG;
  ssh_options_set(session, SSH_OPTIONS_HOST, "127.0.0.1");
  ssh_options_set(session, SSH_OPTIONS_PORT, &port);
  ssh_options_set(session, SSH_OPTIONS_USER, "bench");
  ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);
  ssh_options_set(session, SSH_OPTIONS_LOG_VERBOSITY, &verbosity);
  const QByteArray ciphers = SshClient::preferredCiphers();
  if (!ciphers.isEmpty()) {
    ssh_options_set(session, SSH_OPTIONS_CIPHERS_C_S, ciphers.constData());
    ssh_options_set(session, SSH_OPTIONS_CIPHERS_S_C, ciphers.constData());
  }
  ssh_channel channel = nullptr;
  if (ssh_connect(session) != SSH_OK || ssh_userauth_password(session, nullptr, "bench-pw") != SSH_AUTH_SUCCESS ||
      (channel = ssh_channel_new(session)) == nullptr || ssh_channel_open_session(channel) != SSH_OK ||
      ssh_channel_request_pty_size(channel, "xterm-256color", 120, 40) != SSH_OK ||
      ssh_channel_request_shell(channel) != SSH_OK) {
    state.SkipWithError("no bare SSH session with vn-ssh-standin");
    if (channel != nullptr) ssh_channel_free(channel);
    ssh_free(session);
    return;
  }
  std::vector<char> buffer(64 * 1024);
  // Reads until `marker` passed by, keeping the last bytes in case it arrives split.
  auto readUntil = [&](const char* marker, int timeoutMs) {
    std::string tail;
    qint64 total = 0;
    for (;;) {
      const int n = ssh_channel_read_timeout(channel, buffer.data(), static_cast<uint32_t>(buffer.size()), 0, timeoutMs);
      if (n < 0) return total;
      if (n == 0) {
        if (timeoutMs < 1000 || ssh_channel_is_eof(channel) != 0) return total;
        continue;
      }
      total += n;
      tail.append(buffer.data(), static_cast<size_t>(n));
      if (tail.find(marker) != std::string::npos) return total;
      if (tail.size() > 64) tail.erase(0, tail.size() - 64);
    }
  };
  readUntil("\x01never", 500);  // the shell's first prompt, before timing
  const std::string command = "cat '" + world.file.toStdString() + "'; echo __bench_\"\"end__\r";
  qint64 received = 0;
  for (auto _ : state) {
    ssh_channel_write(channel, command.data(), static_cast<uint32_t>(command.size()));
    received = readUntil("__bench_end__", 10000);
  }
  state.SetBytesProcessed(state.iterations() * kOutputBytes);
  state.counters["received"] = static_cast<double>(received);
  ssh_channel_close(channel);
  ssh_channel_free(channel);
  ssh_disconnect(session);
  ssh_free(session);
}
BENCHMARK(BM_BareSshChannelCat)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The output file in the chunks the SSH client hands the window (128 KiB a turn), decoded.
const std::vector<QString>& outputChunks() {
  static const std::vector<QString> chunks = [] {
    QFile in(sshBenchWorld().file);
    in.open(QIODevice::ReadOnly);
    const QByteArray all = in.readAll();
    std::vector<QString> out;
    Utf8ChunkDecoder decoder;
    for (qsizetype at = 0; at < all.size(); at += 128 * 1024) out.push_back(decoder.decode(all.mid(at, 128 * 1024)));
    return out;
  }();
  return chunks;
}

void BM_TerminalModelOutput(benchmark::State& state) {
  const std::vector<QString>& chunks = outputChunks();
  for (auto _ : state) {
    vn::terminal::TerminalModel terminal(1000);
    terminal.resize(120, 40);
    for (const QString& chunk : chunks) terminal.write(chunk);
    benchmark::DoNotOptimize(terminal.cursorY());
  }
  state.SetBytesProcessed(state.iterations() * kOutputBytes);
}
BENCHMARK(BM_TerminalModelOutput)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// libvterm's screen layer fed the same chunks, keeping a scroll-back of 1000 lines of its cells.
void BM_LibvtermScreenOutput(benchmark::State& state) {
  std::vector<QByteArray> chunks;
  for (const QString& chunk : outputChunks()) chunks.push_back(chunk.toUtf8());
  struct Scrollback {
    std::vector<std::vector<VTermScreenCell>> lines;
    size_t next = 0;
  };
  for (auto _ : state) {
    Scrollback scrollback;
    VTerm* vt = vterm_new(40, 120);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        [](int cols, const VTermScreenCell* cells, void* user) {
          auto* back = static_cast<Scrollback*>(user);
          if (back->lines.size() < 1000) back->lines.emplace_back();
          back->lines[back->next++ % back->lines.size()].assign(cells, cells + cols);
          return 1;
        },
        nullptr};
    vterm_screen_set_callbacks(screen, &callbacks, &scrollback);
    vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    for (const QByteArray& chunk : chunks) {
      vterm_input_write(vt, chunk.constData(), static_cast<size_t>(chunk.size()));
      vterm_screen_flush_damage(screen);
    }
    vterm_free(vt);
  }
  state.SetBytesProcessed(state.iterations() * kOutputBytes);
}
BENCHMARK(BM_LibvtermScreenOutput)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"SSH window output vs plain pty cat", "BM_SshWindowOutput/iterations:2/real_time",
        "BM_PlainPtyCat/iterations:2/real_time"},
       {"SSH window output vs bare SSH read", "BM_SshWindowOutput/iterations:2/real_time",
        "BM_BareSshChannelCat/iterations:2/real_time"},
       {"terminal alone vs plain pty cat", "BM_TerminalModelOutput/iterations:2/real_time",
        "BM_PlainPtyCat/iterations:2/real_time"},
       {"terminal alone vs libvterm screen", "BM_TerminalModelOutput/iterations:2/real_time",
        "BM_LibvtermScreenOutput/iterations:2/real_time"}},
      3);
}
