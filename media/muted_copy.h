#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace silences {

// "générés" in the work folder when it is a directory, else "generated"; not created.
std::filesystem::path _out_dir(const std::filesystem::path& work_dir);

// volume=enable='between(t,S1,E1)+...':volume=0 from the pairs of time texts, in their order.
std::string _build_silence_filter(const nlohmann::json& ranges);

// The act's MP3 in the work folder, converted from its MP4 first when there is none.
std::filesystem::path _resolve_mp3(const std::filesystem::path& work_dir, const std::string& act,
                                   const std::function<void(const std::string&)>& log);

// Renders the muted copy of mp3 into the output folder and returns its path.
std::filesystem::path _apply_silence(const std::filesystem::path& work_dir,
                                     const std::filesystem::path& mp3,
                                     const nlohmann::json& ranges);

} // namespace silences
