// Holds a file open as a virus scanner or a sync client does, until it is killed: the Windows
// tests of replacing a file that another program holds run it. Arguments: the file, the sharing
// that it grants others (FILE_SHARE_* flags, in decimal) and the name of an event that it sets
// once the file is open.
#include <cwchar>
#include <windows.h>

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count != 4) {
    return 2;
  }
  const DWORD sharing = std::wcstoul(args[2], nullptr, 10);
  const HANDLE file = CreateFileW(args[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 3;
  }
  const HANDLE opened = OpenEventW(EVENT_MODIFY_STATE, FALSE, args[3]);
  if (opened == nullptr || !SetEvent(opened)) {
    return 4;
  }
  Sleep(INFINITE);
}
