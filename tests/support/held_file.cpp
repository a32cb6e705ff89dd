#include "held_file.h"

#include <windows.h>

namespace silences::test {
namespace {

// A name for the event of one holder, unique on the machine.
std::wstring unique_event_name() {
  static LONG count = 0;
  return L"Local\\editeur-silences-held-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(InterlockedIncrement(&count));
}

std::string utf8_of(const std::wstring& text) {
  const std::u8string utf8 = std::filesystem::path(text).u8string();
  return {utf8.begin(), utf8.end()};
}

// Far more than a start of the holder takes, also under Wine on a busy machine.
constexpr DWORD kStartLimitMs = 60000;

} // namespace

HeldFile::HeldFile(const std::filesystem::path& file, unsigned long sharing)
    : event_name_(unique_event_name()),
      opened_(CreateEventW(nullptr, TRUE, FALSE, event_name_.c_str())),
      holder_(SILENCES_FILE_HOLDER,
              {utf8_of(file.wstring()), std::to_string(sharing), utf8_of(event_name_)}) {
  held_ = opened_ != nullptr && holder_.started() &&
          WaitForSingleObject(opened_, kStartLimitMs) == WAIT_OBJECT_0;
}

HeldFile::~HeldFile() {
  holder_.kill_now();
  if (opened_ != nullptr) {
    CloseHandle(opened_);
  }
}

} // namespace silences::test
