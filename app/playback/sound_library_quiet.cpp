#include "app/playback/sound_library_quiet.h"

#include <mutex>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace silences {

#if defined(__linux__)

namespace {

// PortAudio links ALSA and JACK on Linux, so their functions are found among the libraries
// already loaded; looking them up there adds no build or run-time dependency.
template <typename Function> Function* loaded_function(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
}

// The handler types of snd_lib_error_set_handler and jack_set_error_function.
using AlsaErrorHandler = void(const char* file, int line, const char* function, int err,
                              const char* format, ...);
using AlsaSetHandler = int(AlsaErrorHandler*);
using JackMessageHandler = void(const char* message);
using JackSetHandler = void(JackMessageHandler*);

void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}
void drop_jack_message(const char*) {}

void install_handlers() {
  if (auto* set_alsa = loaded_function<AlsaSetHandler>("snd_lib_error_set_handler")) {
    set_alsa(drop_alsa_message);
  }
  for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
    if (auto* set_jack = loaded_function<JackSetHandler>(name)) {
      set_jack(drop_jack_message);
    }
  }
}

} // namespace

void quiet_sound_library_messages() {
  static std::once_flag once;
  std::call_once(once, install_handlers);
}

#else

void quiet_sound_library_messages() {}

#endif

} // namespace silences
