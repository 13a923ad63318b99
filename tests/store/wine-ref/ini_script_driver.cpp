// Runs the scripts of tests/store/wine-ref (the private-profile calls of
// FORMAT.md) through the store's own INI class, printing what iniref.exe
// prints for the platform's functions, so the two can be compared line for
// line. The scripts speak the platform's ANSI interface (code page 1252);
// where the program's text is UTF-8, their text is turned into it on the way
// in and back on the way out.
//   ini_script_driver INIFILE SCRIPT
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "store/IniFile.h"
#include "store/IniNumbers.h"
#include "store/TextCodec.h"
#include "store/Utf8.h"
#include "toolkit/Exceptions.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <iconv.h>
#endif

namespace {

// The INI file the commands work on: first the program's argument, then whatever the last F line
// named.
std::string g_file;

// The script's ANSI text as the program's, and back.
std::string FromAnsi(const std::string& ansi) {
  // Applied to values and defaults, while section and key names go to the INI class as the script
  // has them.
  return store::text::kProgramTextIsUtf8 ? store::text::Cp1252ToUtf8(ansi) : ansi;
}

std::string ToAnsi(const std::string& text) {
#ifdef _WIN32
  return text;
#else
  // Characters code page 1252 has no byte for become '?', as the platform's do.
  std::string out;
  iconv_t cd = ::iconv_open("WINDOWS-1252", "UTF-8");
  char* in = const_cast<char*>(text.data());
  std::size_t left = text.size();
  // iconv moves in and left past what it converted. E2BIG just means the 256-byte buffer is full,
  // so the loop goes round again with an empty one; other errors are settled by hand below.
  while (left > 0) {
    char buffer[256];
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = ::iconv(cd, &in, &left, &to, &room);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // The five bytes the code page leaves undefined stand for the control
      // characters of their number, as the platform decodes them.
      const unsigned b0 = static_cast<unsigned char>(in[0]), b1 = left > 1 ? static_cast<unsigned char>(in[1]) : 0u;
      // In UTF-8 such a character is C2 followed by its own number, so C2 81 goes back to the
      // single byte 81.
      const bool undefined = b0 == 0xC2 && (b1 == 0x81 || b1 == 0x8D || b1 == 0x8F || b1 == 0x90 || b1 == 0x9D);
      out += undefined ? static_cast<char>(b1) : '?';
      // Skips the whole character, so a three-byte one gives one '?' and not three. The minimum of
      // one byte keeps the loop moving.
      const std::size_t skip = std::max<std::size_t>(1, store::text::PrefixOfCharacters({in, left}, 1, true));
      in += skip;
      left -= skip;
    }
  }
  ::iconv_close(cd);
  return out;
#endif
}

// Writes bytes so that each stays visible on one line: E9 becomes \xE9, a tab \t. Runs of eight or
// more equal printable characters are shortened, so 1023 times "a" prints as \*1023:a.
void PutEscaped(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t run = 1;
    while (i + run < s.size() && static_cast<unsigned char>(s[i + run]) == c) ++run;
    // Brackets are left out because they delimit fields in the output, the backslash because it
    // has to be doubled. Blanks and control bytes are also written one by one.
    if (run >= 8 && c > 0x20 && c < 0x7f && c != '\\' && c != '[' && c != ']') {
      std::printf("\\*%u:%c", static_cast<unsigned>(run), c);
      i += run;
      continue;
    }
    if (c == '\\') std::fputs("\\\\", stdout);
    else if (c == '\r') std::fputs("\\r", stdout);
    else if (c == '\n') std::fputs("\\n", stdout);
    else if (c == '\t') std::fputs("\\t", stdout);
    else if (c == 0) std::fputs("\\0", stdout);
    else if (c < 0x20 || c >= 0x7f) std::printf("\\x%02X", c);
    else std::putchar(c);
    ++i;
  }
}

void PutField(const std::string& s) {
  std::putchar('[');
  PutEscaped(s);
  std::putchar(']');
}

// Undoes the escapes of one field, so it has to run after Split: an unescaped '|' could no longer
// be told from a separator. An unknown escape, or a backslash at the very end, stops the program
// with status 2.
std::string Unescape(const std::string& in) {
  std::string out;
  for (std::size_t p = 0; p < in.size(); ++p) {
    if (in[p] != '\\') {
      out += in[p];
      continue;
    }
    const char e = ++p < in.size() ? in[p] : 0;
    switch (e) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 's': out += ' '; break;
      case '\\': out += '\\'; break;
      case '|': out += '|'; break;
      case 'x':
        // Takes two hex digits, so \x41 gives "A". The index is left on the second digit and the
        // loop steps past it.
        out += static_cast<char>(std::strtoul(in.substr(p + 1, 2).c_str(), nullptr, 16));
        p += 2;
        break;
      // A repeat: \*3:a gives "aaa". The index ends on the repeated character, which is taken
      // literally.
      case '*': {
        const std::size_t colon = in.find(':', p);
        const unsigned long n = std::strtoul(in.substr(p + 1, colon - p - 1).c_str(), nullptr, 10);
        out.append(n, in[colon + 1]);
        p = colon + 1;
        break;
      }
      default: std::fprintf(stderr, "unknown escape \\%c\n", e); std::exit(2);
    }
  }
  return out;
}

// A backslash and the character after it are copied together, so "a\|b|c" gives the two fields
// "a\|b" and "c". The escapes themselves stay in place for Unescape. Even an empty line would
// yield one field.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t p = 0; p < line.size(); ++p) {
    if (line[p] == '\\' && p + 1 < line.size()) {
      fields.back() += line[p];
      fields.back() += line[++p];
    } else if (line[p] == '|') {
      fields.emplace_back();
    } else {
      fields.back() += line[p];
    }
  }
  return fields;
}

// The flag tells a missing file from an empty one, as both give an empty string.
std::string ReadAll(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Print(const std::string& path) {
  bool found = false;
  const std::string bytes = ReadAll(path, found);
  if (!found) {
    std::printf("P -> missing\n");
    return;
  }
  int lines = 0;
  for (char c : bytes) lines += c == '\n';
  // A last line without a newline counts too: "a\nb" has two lines.
  if (!bytes.empty() && bytes.back() != '\n') ++lines;
  std::printf("P -> %lu bytes, %d lines\n", static_cast<unsigned long>(bytes.size()), lines);
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A line ends at its newline or at the last byte of the file. The newline is part of the piece
    // printed, so it shows as \n and a lone \r\n difference is visible.
    if (bytes[i] == '\n' || i == bytes.size() - 1) {
      std::fputs("  |", stdout);
      PutEscaped(bytes.substr(start, i - start + 1));
      if (bytes[i] != '\n') std::fputs("    <no final newline>", stdout);
      std::putchar('\n');
      start = i + 1;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ini_script_driver INIFILE SCRIPT\n");
    return 2;
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in LF, as iniref's do
#endif
  g_file = argv[1];
  std::ifstream script(argv[2], std::ios::binary);
  for (std::string line; std::getline(script, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> raw = Split(line), f;
    for (const std::string& field : raw) f.push_back(Unescape(field));
    // Lets the commands index optional fields without a check. How many fields the script really
    // gave is still asked of raw, which is not padded.
    f.resize(std::max<std::size_t>(f.size(), 6));
    const std::string& op = f[0];
    // Built anew for each line from the current g_file, so a change of file by an F line holds
    // from the next line on.
    store::TIniFile ini(g_file);
    if (op == "W" && raw.size() >= 4) {
      int ok = 1;
      try {
        // A refused write is reported as result 0 and the script goes on, as with a platform call
        // that returns failure.
        ini.WriteString(f[1], f[2], FromAnsi(f[3]));
      } catch (const tk::EIniFileException&) {
        ok = 0;
      }
      std::printf("W ");
      PutField(f[1]);
      std::putchar(' ');
      PutField(f[2]);
      std::putchar(' ');
      PutField(f[3]);
      std::printf(" -> %d\n", ok);
    } else if (op == "R" && raw.size() >= 4) {
      // The buffer size of the platform's call, 1024 when the field is absent or empty.
      const unsigned long size = raw.size() >= 5 && !f[4].empty() ? std::strtoul(f[4].c_str(), nullptr, 10) : 1024;
      std::string value = ToAnsi(ini.ReadString(f[1], f[2], FromAnsi(f[3])));
      // One byte of the buffer belongs to the closing NUL, so size 5 cuts "abcdef" to "abcd". Size
      // 0 needs its own branch, since size - 1 would wrap to a huge number. The cut comes after
      // ToAnsi, so it counts bytes of the ANSI text.
      if (size == 0) value.clear();
      else if (value.size() > size - 1) value.resize(size - 1);
      std::printf("R ");
      PutField(f[1]);
      std::putchar(' ');
      PutField(f[2]);
      std::putchar(' ');
      PutField(f[3]);
      std::printf(" %lu -> %lu [", size, static_cast<unsigned long>(value.size()));
      PutEscaped(value);
      std::printf("]\n");
    } else if (op == "I" && raw.size() >= 4) {
      const int def = std::atoi(f[3].c_str());
      std::printf("I ");
      PutField(f[1]);
      std::putchar(' ');
      PutField(f[2]);
      std::printf(" %d -> %d\n", def, ini.ReadInteger(f[1], f[2], def));
    } else if (op == "C") {
      // Writes the field's bytes directly, past the INI class, so a script can set up a file with
      // any line ends or malformed lines.
      std::ofstream(g_file, std::ios::binary | std::ios::trunc) << f[1];
      std::printf("C -> %lu bytes\n", static_cast<unsigned long>(f[1].size()));
    } else if (op == "P") {
      Print(!f[1].empty() ? f[1] : g_file);
    } else if (op == "D") {
      std::error_code ignored;
      // Prints 0 both when there was no file and when removing it failed.
      std::printf("D -> %d\n", std::filesystem::remove(g_file, ignored) ? 1 : 0);
    } else if (op == "F" && raw.size() >= 2) {
      g_file = f[1];
      // Just the last part of the path is printed, so the output does not depend on the folder the
      // scripts run in.
      const std::size_t slash = g_file.find_last_of("/\\");
      std::printf("F ");
      PutField(slash == std::string::npos ? g_file : g_file.substr(slash + 1));
      std::putchar('\n');
    } else if (op == "T") {
      std::printf("T ");
      PutEscaped(f[1]);
      std::putchar('\n');
    } else {
      // Commands with too few fields end up here as well. The fixed line on the standard output
      // marks their place in the comparison, while the details go to the error output.
      std::fprintf(stderr, "not run here: %s\n", line.c_str());
      std::printf("? not run here\n");
    }
    std::fflush(stdout);
  }
  return 0;
}
