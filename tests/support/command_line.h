#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace silences::test {

// One argument of a Windows command line, quoted so that CommandLineToArgvW reads it back
// whole: in double quotes, with the backslashes before a quote, and before the closing quote,
// doubled.
inline std::wstring quoted_argument(const std::wstring& arg) {
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  text.append(2 * backslashes, L'\\');
  return text + L"\"";
}

// The argument vector of a POSIX exec: texts (the program first), then a null pointer. The
// pointers point into texts, which must outlive them.
inline std::vector<char*> argv_of(std::vector<std::string>& texts) {
  std::vector<char*> argv;
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  return argv;
}

} // namespace silences::test
