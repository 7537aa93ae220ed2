// libFuzzer target for the RTF reader: any byte string must load without a
// crash, a hang or unbounded memory, and load the same way twice.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "richtext/rich_text.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int app_argc = 1;
  static char* app_argv[] = {(*argv)[0], nullptr};
  static auto* app = new QGuiApplication(app_argc, app_argv);  // lives for the whole run
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view stored(reinterpret_cast<const char*>(data), size);
  pingfen::richtext::RichTextOptions options("GB18030");
  options.max_picture_pixels = 4 << 20;  // keeps one input's memory small
  QTextDocument first;
  pingfen::richtext::LoadRichText(stored, first, options);
  QTextDocument second;
  pingfen::richtext::LoadRichText(stored, second, options);
  if (first.toRawText() != second.toRawText()) std::abort();  // a pure function of the bytes
  return 0;
}
