// The command line's two options, answered before anything else runs: no
// display, no file, no lock. Every other argument is ignored.
#pragma once

#include <optional>
#include <string>

// What `--version` or `--help` prints, for the first of them on the command
// line; nothing when neither is there.
std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv);

// Prints that answer to standard output and gives the exit code: 0, or 1
// when it could not be written (the reason then goes to standard error).
// Nothing when the window is to open.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv);
