// The command line, as a table: what each list of arguments asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using app::TCommand;

// One row: the arguments, and the values expected in the fields of the parsed line that the table
// test compares. newNote is true only in rows that end in Run: {"--new", "--help"} and {"--new",
// "note.txt"} both expect false, so a --new already read must not show through in a Help or an
// Error.
struct Case {
  std::vector<std::string> arguments;
  TCommand command;
  bool newNote;
  std::string error;  // the whole line for an Error
};

// Passed to the parser as the options that take a value. The argument after one of them is
// consumed unread, which is why {"-session", "--help"} is a Run and not a Help.
const std::vector<std::string> kToolkit = {"-session", "--session", "-display"};

// Order matters within a row: the first argument that asks for Help or Version, or is wrong,
// decides the outcome. {"--help", "--bogus"} is Help, while {"--bogus", "--help"} is an Error
// about --bogus.
const std::vector<Case> kCases = {
    {{}, TCommand::Run, false, ""},
    {{"--new"}, TCommand::Run, true, ""},
    {{"--new", "--new"}, TCommand::Run, true, ""},
    {{"--help"}, TCommand::Help, false, ""},
    {{"--version"}, TCommand::Version, false, ""},
    {{"--help", "--version"}, TCommand::Help, false, ""},
    {{"--version", "--help"}, TCommand::Version, false, ""},
    {{"--new", "--help"}, TCommand::Help, false, ""},
    {{"--help", "--bogus"}, TCommand::Help, false, ""},
    // The toolkit's own options pass with their values.
    {{"-session", "1a2b"}, TCommand::Run, false, ""},
    {{"--new", "-display", ":3"}, TCommand::Run, true, ""},
    {{"-session", "--help"}, TCommand::Run, false, ""},
    {{"-session"}, TCommand::Error, false, "vimo-pinlet: option '-session' requires a value"},
    // Everything else is an error, named in one line.
    {{"--bogus"}, TCommand::Error, false, "vimo-pinlet: unrecognized option '--bogus'"},
    {{"--bogus", "--help"}, TCommand::Error, false, "vimo-pinlet: unrecognized option '--bogus'"},
    {{"--hel"}, TCommand::Error, false, "vimo-pinlet: unrecognized option '--hel'"},
    {{"--HELP"}, TCommand::Error, false, "vimo-pinlet: unrecognized option '--HELP'"},
    {{"--new=1"}, TCommand::Error, false, "vimo-pinlet: option '--new' takes no value"},
    {{"--help="}, TCommand::Error, false, "vimo-pinlet: option '--help' takes no value"},
    {{"-h"}, TCommand::Error, false, "vimo-pinlet: invalid option '-h'"},
    {{"-new"}, TCommand::Error, false, "vimo-pinlet: invalid option '-new'"},
    {{"--new", "note.txt"}, TCommand::Error, false, "vimo-pinlet: unexpected argument 'note.txt'"},
    {{"-"}, TCommand::Error, false, "vimo-pinlet: unexpected argument '-'"},
    {{"--"}, TCommand::Error, false, "vimo-pinlet: unexpected argument '--'"},
    {{""}, TCommand::Error, false, "vimo-pinlet: unexpected argument ''"},
#ifdef _WIN32
    {{"/?"}, TCommand::Help, false, ""},
    {{"--new", "/?"}, TCommand::Help, false, ""},
    {{"/new"}, TCommand::Error, false, "vimo-pinlet: unexpected argument '/new'"},
#else
    {{"/?"}, TCommand::Error, false, "vimo-pinlet: unexpected argument '/?'"},
#endif
};

// Brackets keep an empty argument visible in a failure message: {""} gives "[]", while no
// arguments at all give "(none)".
std::string Shown(const std::vector<std::string>& arguments) {
  std::string out;
  for (const std::string& a : arguments) out += "[" + a + "]";
  return out.empty() ? "(none)" : out;
}

TEST(CommandLine, EachListOfArgumentsAsksForItsCommand) {
  for (const Case& c : kCases) {
    const app::TCommandLine line = app::ParseCommandLine(c.arguments, kToolkit);
    EXPECT_EQ(line.command, c.command) << Shown(c.arguments);
    EXPECT_EQ(line.newNote, c.newNote) << Shown(c.arguments);
    EXPECT_EQ(line.error, c.error) << Shown(c.arguments);
  }
}

TEST(CommandLine, WithoutToolkitOptionsTheirNamesAreErrors) {
  // With an empty toolkit list, -session gets the same treatment as -h in the table, and the error
  // names it and not the "x" after it.
  const app::TCommandLine line = app::ParseCommandLine({"-session", "x"}, {});
  EXPECT_EQ(line.command, TCommand::Error);
  EXPECT_EQ(line.error, "vimo-pinlet: invalid option '-session'");
}

TEST(CommandLine, TheUsageNamesEveryOptionInLinesOfAtMost80) {
  const std::string usage = app::UsageText();
  // rfind with position 0 can match only at the very start, so this checks a prefix.
  EXPECT_EQ(usage.rfind("Usage: vimo-pinlet [--new]\n", 0), 0u) << usage;
  // The two spaces before and the one after demand an entry in the option list; the "[--new]" of
  // the first line does not match.
  for (const char* option : {"--new", "--help", "--version"})
    EXPECT_NE(usage.find(std::string("  ") + option + " "), std::string::npos) << option;
#ifdef _WIN32
  EXPECT_NE(usage.find("  /? "), std::string::npos);
#endif
  // Must be an ASSERT: back() on an empty string is undefined.
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.back(), '\n');
  std::size_t start = 0;
  // Each turn measures the bytes between two line feeds. Text after the last line feed would go
  // unmeasured, which the check for a final '\n' rules out.
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
    // A tab counts as one byte but can take up more columns, so the limit of 80 would mean little
    // with tabs in the text.
    EXPECT_EQ(usage.find('\t', start), std::string::npos);
  }
}

TEST(CommandLine, TheVersionIsTheProductNameAndTheVersionBuiltWith) {
  EXPECT_EQ(app::VersionText(), "Vimo Pinlet 9.8.7-test\n");
}

}  // namespace
