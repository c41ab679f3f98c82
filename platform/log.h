// The plain-text diagnostic log, open while the game initialises.
#pragma once

#include <cstdio>
#include <string>

// Closes any open log and opens (truncates) the named game file; null on failure.
std::FILE* OpenLog(const std::string& name);
void CloseLog();
// printf-style; does nothing while no log is open. No line end is added.
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style, for what happens after start-up: into the open log, or, with none open, into
// the named file reopened to append (and closed again). No line end is added.
void AppendLog(const std::string& name, const char* format, ...) __attribute__((format(printf, 2, 3)));
