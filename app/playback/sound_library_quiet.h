#pragma once

namespace silences {

// Silences what the sound libraries under PortAudio write to standard error while they probe
// for devices: ALSA's configuration complaints and JACK's attempts to reach a server, about
// eighty lines at the first playback on a machine without them. Failures still reach the
// user through PortAudio's own error codes. Call it before PortAudio is initialised; it
// installs the handlers once per process and does nothing where those libraries are absent.
void quiet_sound_library_messages();

} // namespace silences
