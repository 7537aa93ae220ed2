// Linked into every executable of the sanitizer build: LeakSanitizer reads
// the project's one suppression list without anybody setting LSAN_OPTIONS,
// so a test run straight from CTest and a program started by a test behave
// the same as a run of scripts/test.sh.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" PINGFEN_LSAN_SUPPRESSIONS;
}
