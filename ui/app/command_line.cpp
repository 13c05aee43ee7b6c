/*
 * Scans the arguments for an option, builds its text and writes it out, turning a write error into
 * exit code 1. An empty optional passes up through both functions as the sign to go on.
 */
#include "ui/app/command_line.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unistd.h>

#include <QCoreApplication>
#include <QTranslator>

#include "base/write_all.h"
#include "ui/app/application.h"

namespace {

// Answered before there is an application object: translated by a
// translator of its own.
constexpr const char* kHelp =
    QT_TRANSLATE_NOOP("CommandLine",
                      "Usage: rumoka-calc [--help | --version]\n"
                      "\n"
                      "A small desktop calculator, るもか電卓, "
                      "with a picture of your choice as the\n"
                      "background of its window. Without options it opens its window; other\n"
                      "arguments are ignored.\n"
                      "\n"
                      "  --help     print this help and end\n"
                      "  --version  print the name and version and end\n"
                      "\n"
                      "The manual: man rumoka-calc\n");

std::string HelpText() {
  QTranslator translator;
  if (LoadProgramTranslation(translator)) {
    // Asked directly, since this translator is never installed; context and source text must match
    // the marked literal exactly. Without an entry the result is empty and the English text
    // serves.
    const QString translated = translator.translate("CommandLine", kHelp);
    if (!translated.isEmpty()) return translated.toStdString();
  }
  return kHelp;
}

}  // namespace

std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv) {
  // Starts past the program name and compares whole arguments: `x --help --version` gives the
  // help, `--help=x` nothing.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version") return std::string("rumoka-calc " RUMOKA_VERSION "\n");
    if (arg == "--help") return HelpText();
  }
  return std::nullopt;
}

std::optional<int> AnswerCommandLine(int argc, const char* const* argv) {
  const std::optional<std::string> answer = CommandLineAnswer(argc, argv);
  if (!answer) return std::nullopt;
  const int error = WriteAll(STDOUT_FILENO, *answer);
  if (error == 0) return 0;
  const std::string line =
      std::string("rumoka-calc: cannot write to standard output: ") + std::strerror(error) + "\n";
  // The result is dropped: a failure here has nowhere left to be reported, and the exit code is 1
  // either way.
  WriteAll(STDERR_FILENO, line);
  return 1;
}
