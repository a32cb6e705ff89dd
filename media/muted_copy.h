#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace silences {

// "générés" in the work folder when it is a directory, else "generated"; not created.
std::filesystem::path _out_dir(const std::filesystem::path& work_dir);

// The folder to show the user, the one that holds the copies: "générés" when it is a directory,
// else "generated" when that is one, else "générés", which the caller creates.
std::filesystem::path shown_output_dir(const std::filesystem::path& work_dir);

// A copy as messages name it, with its output folder: "générés\acte1.mp3" on Windows,
// "générés/acte1.mp3" elsewhere, so that it is never read as the recording itself.
std::string shown_copy(const std::filesystem::path& copy);

// What the copy puts in place of the ranges: digital silence, or noise shaped like the act's own
// room tone (see room_tone.h), so that a cut is not heard as a hole in the hall's sound.
enum class RangeFill { Silence, RoomTone };

// Called from the rendering thread with the fraction of the recording done, 0 to 1.
using RenderProgress = std::function<void(double fraction)>;

// The act's MP3 in the work folder, converted from its MP4 first when there is none, or when
// the MP3 is a conversion of an MP4 that has changed since ("Conversion refaite : {mp4} a
// changé."); the conversion carries the MP4's tag (conversion_tag.h). A user's own MP3 older
// than its MP4 is used, with the warning of newer_mp4_text once. Progress, when given, hears
// the conversion's advance. The conversion is written under a temporary
// name and takes the MP3's name only once it is complete (decoded, it lasts as long as the
// MP4 within one MP3 frame and the encoder's padding), so a failed or interrupted one never
// leaves a partial MP3. Blocks while ffmpeg runs; raising `stop` (from any thread) kills
// ffmpeg at once and throws.
std::filesystem::path _resolve_mp3(const std::filesystem::path& work_dir, const std::string& act,
                                   const std::function<void(const std::string&)>& log);
std::filesystem::path _resolve_mp3(const std::filesystem::path& work_dir, const std::string& act,
                                   const std::function<void(const std::string&)>& log,
                                   const RenderProgress& progress,
                                   const std::atomic<bool>* stop = nullptr);

// Renders the muted copy of mp3 (or of an MP4 act's own recording) into the output folder
// (created, one level, when missing), as "{act}.mp3", and returns its path. ranges is the
// ranges file's array of [start, end] time texts, in any order; overlapping ranges mute their
// union and a range that ends before it starts mutes nothing. The copy is the recording's first
// audio stream at its own sample rate and channels and of its quality (copy_quality_arguments
// of its MP3 encoding; for an MP4, of its audio stream's bit rate), carrying the recording's
// tags, with every sample whose time lies inside a range, both ends included, set to zero
// before encoding, the kEdgeRampSeconds outside each muted span faded (MuteGain), and every
// other sample unchanged. It replaces an earlier copy only once it is complete (see
// PendingOutput): decoded at the rate of the samples fed to the encoder, it holds as many as
// the encoder was fed. Blocks while ffmpeg runs; raising `stop` (from any thread) kills ffmpeg
// at once and throws.
// Throws std::runtime_error (ToolFailure for ffmpeg's failures).
std::filesystem::path _apply_silence(const std::filesystem::path& work_dir,
                                     const std::filesystem::path& mp3,
                                     const nlohmann::json& ranges);
//
// With RangeFill::RoomTone the act's room tone is learned first (a decode in pieces side by
// side) and each range is filled with it instead (RoomToneFill: crossfaded inside the range's
// edges, untouched outside), the same act and ranges always giving the same copy. An act with
// less than kMinRoomToneSeconds of room tone is muted as with RangeFill::Silence, and log, when
// given, hears a line saying so.
std::filesystem::path _apply_silence(const std::filesystem::path& work_dir,
                                     const std::filesystem::path& mp3, const nlohmann::json& ranges,
                                     RangeFill fill);
std::filesystem::path _apply_silence(const std::filesystem::path& work_dir,
                                     const std::filesystem::path& mp3, const nlohmann::json& ranges,
                                     const RenderProgress& progress,
                                     const std::atomic<bool>* stop = nullptr,
                                     RangeFill fill = RangeFill::Silence,
                                     const std::function<void(const std::string&)>& log = {});

} // namespace silences
