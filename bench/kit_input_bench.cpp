// Pasting 1 MB of mixed letters and digits into an onlyNum field, against one
// QRegularExpression::replace that removes the non-digits from the same text, in the same run. The
// field's paste includes everything a user's paste costs: the editor's insert, the filter with
// its caret repair, the write-back and the controller's update. Qt's editor alone and the bare
// filter are measured too, to show where the time goes.

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <benchmark/benchmark.h>

#include <limits>

#include "input/input_format.h"
#include "input/pexa_input.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "safe_formatter.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kSize = 1 << 20;

const QString& pasted() {
  static const QString text = [] {
    QString made;
    made.reserve(kSize);
    const QString pattern = u"a1b2c3d4e5 f6g7h8i9j0,"_s;
    while (made.size() < kSize) made += pattern;
    made.truncate(kSize);
    return made;
  }();
  return text;
}

void PasteIntoOnlyNumField(benchmark::State& state) {
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  QWidget root;
  new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                &brightness);
  auto* input = new PexaInput({.inputFormatters = InputFormat::getFormatterByType(InputType::onlyNum)}, &root);
  QGuiApplication::clipboard()->setText(pasted());
  qsizetype kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    input->setValue({});
    state.ResumeTiming();
    input->lineEdit()->paste();
    kept = input->text().size();
  }
  if (kept == 0) state.SkipWithError("nothing was kept");
  state.SetBytesProcessed(state.iterations() * kSize * qsizetype(sizeof(QChar)));
}

// What Qt's own editor takes for the same paste, without any filter: the floor of the field's cost.
void PasteIntoPlainLineEdit(benchmark::State& state) {
  QLineEdit edit;
  edit.setMaxLength(std::numeric_limits<int>::max());
  QGuiApplication::clipboard()->setText(pasted());
  for (auto _ : state) {
    state.PauseTiming();
    edit.clear();
    state.ResumeTiming();
    edit.paste();
    benchmark::DoNotOptimize(edit.text().constData());
  }
  state.SetBytesProcessed(state.iterations() * kSize * qsizetype(sizeof(QChar)));
}

void OnlyNumFilterAlone(benchmark::State& state) {
  const InputFormatters& filters = InputFormat::getFormatterByType(InputType::onlyNum);
  const TextEditingValue proposed = TextEditingValue::collapsed(pasted(), int(kSize));
  for (auto _ : state) {
    TextEditingValue value = filters.front()->formatEditUpdate({}, proposed);
    benchmark::DoNotOptimize(value.text.constData());
  }
  state.SetBytesProcessed(state.iterations() * kSize * qsizetype(sizeof(QChar)));
}

void RegularExpressionReplace(benchmark::State& state) {
  const QRegularExpression nonDigits(u"[^0-9]"_s);
  for (auto _ : state) {
    QString text = pasted();
    text.replace(nonDigits, QString());
    benchmark::DoNotOptimize(text.constData());
  }
  state.SetBytesProcessed(state.iterations() * kSize * qsizetype(sizeof(QChar)));
}

BENCHMARK(PasteIntoOnlyNumField)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteIntoPlainLineEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(OnlyNumFilterAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(RegularExpressionReplace)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
