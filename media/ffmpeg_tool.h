#pragma once

#include "media/child_process.h"
#include "media/sample_buffer.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace silences {

// ffmpeg ran but did not end with exit code 0: it failed, crashed or was killed.
struct ToolFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ChildResult;

// The failure of a decoding ffmpeg that did not succeed: its standard error read as UTF-8, or a
// fixed text when it was killed or crashed without a word.
ToolFailure decoding_failure(const ChildResult& result);

// An ffmpeg beside the running executable, else the first one on PATH; looked up on every call.
std::filesystem::path _find_ffmpeg();

// What follows the input in every decoding command: mono float32 samples at SR to standard
// output, ffmpeg reporting errors only.
std::vector<std::string> decode_output_arguments();

// Decodes a recording to mono float32 samples at SR.
SampleBuffer _load_audio_data(const std::filesystem::path& recording);

// Runs an ffmpeg command (cmd[0] is the program) to completion.
void _run_ffmpeg(const std::vector<std::string>& cmd);

// The failure of an ffmpeg run that did not succeed: "Erreur FFmpeg :", a line break and
// ffmpeg's report (standard error in the system's encoding), or a word that it crashed.
ToolFailure ffmpeg_failure(const ChildResult& result);

} // namespace silences
