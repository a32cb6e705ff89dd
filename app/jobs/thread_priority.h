#pragma once

namespace silences {

// Lowers the calling thread's priority for the rest of its life, so that it runs on what the
// other threads leave: a core goes to it only when no thread of normal priority wants one. Where
// the system does not allow it, nothing changes.
void run_in_the_background();

} // namespace silences
