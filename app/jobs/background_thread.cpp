#include "app/jobs/background_thread.h"

#include "ranges/files/system_message.h"

#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace silences {

std::optional<std::string> start_background_thread(std::function<void()> work,
                                                   const ThreadStarter& starter) {
  try {
    if (starter) {
      starter(std::move(work));
    } else {
      std::thread(std::move(work)).detach();
    }
    return std::nullopt;
  } catch (const std::system_error& error) {
    return "Impossible de démarrer une tâche de fond : " + system_message(error.code());
  } catch (const std::bad_alloc&) {
    return "Mémoire insuffisante pour démarrer une tâche de fond";
  }
}

} // namespace silences
