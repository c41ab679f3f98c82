#include "platform/log.h"

#include <cstdarg>

#include "host/files.h"

namespace {
std::FILE* g_log = nullptr;
}

std::FILE* OpenLog(const std::string& name) {
  CloseLog();
  g_log = host::OpenGameFileForWriting(name, "w");
  // Each line reaches the file at once: start-up may wait for the player (a box, a dialog).
  if (g_log) std::setvbuf(g_log, nullptr, _IOLBF, 0);
  return g_log;
}

void CloseLog() {
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
}

void WriteLog(const char* format, ...) {
  if (!g_log) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(g_log, format, args);
  va_end(args);
}

void AppendLog(const std::string& name, const char* format, ...) {
  std::FILE* file = g_log ? g_log : host::OpenGameFileForWriting(name, "a");
  if (!file) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  if (file != g_log) std::fclose(file);
}
