#pragma once

#include <cstddef>
#include <string>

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

} // namespace silences::test
