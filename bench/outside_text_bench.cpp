// A service's "Exception" reply of one megabyte in one unbroken line, shown
// in a message box until it is laid out and painted (offscreen): as Qt takes
// it by default (the baseline, in the same run: rich-text guess, no bound)
// against windowtext's box (plain, bounded, wrapped).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMessageBox>
#include <memory>
#include <string>

#include "windowtext/outside_text.h"

namespace {

QApplication& App() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "outside_text_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

const std::string& Reply() {
  static const std::string reply = "Exception: " + std::string(1 << 20, 'x');
  return reply;
}

void ShowAndPaint(QMessageBox& box) {
  box.show();
  box.grab();  // layout and paint, as a screen would
  box.hide();
}

void BM_QtDefaultBox(benchmark::State& state) {
  App();
  for (auto _ : state) {
    QMessageBox box(QMessageBox::Information, QString(), QString::fromStdString(Reply()),
                    QMessageBox::Ok);
    ShowAndPaint(box);
  }
}
BENCHMARK(BM_QtDefaultBox)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OutsideTextBox(benchmark::State& state) {
  App();
  for (auto _ : state) {
    std::unique_ptr<QMessageBox> box = pingfen::windowtext::MakeTextBox(
        QMessageBox::Information, QString(), pingfen::windowtext::FromOutsideUtf8(Reply()));
    ShowAndPaint(*box);
  }
}
BENCHMARK(BM_OutsideTextBox)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
