#pragma once

#include "media/room_tone.h"

#include <atomic>
#include <filesystem>
#include <optional>

namespace silences {

// Learns the room tone of a recording's first audio stream at its own rate and channels, as
// the muted copy decodes it: `pieces` ffmpeg decode consecutive stretches of `duration` seconds
// side by side, each into a learner of its own. No value when the recording has less than
// kMinRoomToneSeconds of room tone. Blocks while ffmpeg runs; raising `stop` (from any thread)
// kills every ffmpeg and throws. Throws ToolFailure when a decode fails.
std::optional<RoomTone> learn_recording_room_tone(const std::filesystem::path& recording,
                                                  double duration, unsigned pieces,
                                                  const std::atomic<bool>* stop = nullptr);

// How many pieces to decode a recording in: enough to keep the learning short beside an encode,
// few enough to leave cores to the rest of the machine.
unsigned room_tone_pieces();

} // namespace silences
