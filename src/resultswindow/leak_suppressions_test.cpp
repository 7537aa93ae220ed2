// The window tests start a QApplication, whose font and platform libraries
// keep caches until exit that LeakSanitizer would report. Only allocations
// made inside those libraries are suppressed; our own code stays checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libfreetype.so\n"
         "leak:libQt6Gui.so\n"
         "leak:libQt6Core.so\n"
         "leak:libQt6Widgets.so\n"
         "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n";
}
