#include "media/muted_copy.h"

#include "media/child_process.h"
#include "media/conversion_tag.h"
#include "media/duration_probe.h"
#include "media/ffmpeg_tool.h"
#include "media/mp3_bit_rate.h"
#include "media/pending_output.h"
#include "media/recording_files.h"
#include "media/room_tone_decoding.h"
#include "media/sample_muting.h"
#include "ranges/files/path_text.h"
#include "ranges/files/system_message.h"
#include "ranges/time_text.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace silences {

namespace fs = std::filesystem;

namespace {

// The folder that this program names for its copies; "generated" takes them when it is absent.
fs::path generes_in(const fs::path& work_dir) {
  return work_dir / fs::path(COPY_FOLDERS[0]);
}

double time_of(const nlohmann::json& text) {
  return parse_time(text.get_ref<const std::string&>());
}

// The ranges file's pairs of time texts as regions, in their order.
std::vector<Region> regions_of(const nlohmann::json& ranges) {
  if (!ranges.is_array()) {
    throw std::runtime_error("Les pauses doivent être une liste de paires de temps, pas : " +
                             ranges.dump());
  }
  std::vector<Region> regions;
  regions.reserve(ranges.size());
  for (const nlohmann::json& range : ranges) {
    if (!range.is_array() || range.size() != 2 || !range[0].is_string() || !range[1].is_string()) {
      throw std::runtime_error("Pause invalide : " + range.dump() +
                               " (une paire de deux temps est attendue).");
    }
    regions.emplace_back(time_of(range[0]), time_of(range[1]));
  }
  return regions;
}

// `shown`: the file being made, as PendingOutput::shown names it.
std::string incomplete(const std::string& shown) {
  return "Le fichier produit est incomplet : " + shown;
}

std::string interrupted(const std::string& shown) {
  return "Traitement interrompu : " + shown;
}

// Calls progress with the fraction done each time its whole percent changes.
class PercentSteps {
public:
  PercentSteps(const RenderProgress& progress, double total) : progress_(progress), total_(total) {}
  void reach(double done) {
    if (!progress_ || total_ <= 0.0) {
      return;
    }
    const double fraction = std::clamp(done / total_, 0.0, 1.0);
    if (const int percent = static_cast<int>(fraction * 100.0); percent != percent_) {
      percent_ = percent;
      progress_(fraction);
    }
  }

private:
  const RenderProgress& progress_;
  double total_;
  int percent_ = -1;
};

// How the recording's audio is encoded: an MP3's own frames tell; for another recording (an
// MP4's AAC), ffmpeg's description of its audio stream.
std::optional<Mp3Encoding> source_encoding(const fs::path& recording) {
  if (recording.extension() == ".mp3") {
    return probe_mp3_encoding(recording);
  }
  // With no output named, ffmpeg describes its input on standard error and stops.
  const ChildResult described =
      run_child({utf8_of(_find_ffmpeg()), "-hide_banner", "-nostdin", "-i", utf8_of(recording)});
  return stream_encoding_of(described.standard_error);
}

// One ffmpeg decodes the first audio stream to 32-bit float WAV at its own rate and channels,
// the program mutes the ranges on their way (MuteGain: zero inside, short ramps outside), and
// a second ffmpeg encodes them as MP3 of the source's quality, taking the tags (and an MP3's
// cover picture) from the recording. The float samples carry the decoder's output exactly, so away
// from the ranges the encoder receives what a plain re-encode would; the cost hardly depends on the
// number of ranges. The encoder reads its pipe in packets of 256 KiB (the WAV reader's default of 4
// KiB costs a tenth of its time), queued up to 64 deep (16 MiB): with two inputs ffmpeg reads each
// on a thread of its own, and the default queue of 8 packets makes it wait.
//
// Gives what the encoder was fed: the decoder's every frame, at the recording's rate.
DecodedLength render_muted(const fs::path& recording, WavStreamMuter muter,
                           const PendingOutput& output, double duration,
                           const RenderProgress& progress, const std::atomic<bool>* stop) {
  const std::string ffmpeg = utf8_of(_find_ffmpeg());
  const std::string source = utf8_of(recording);
  const std::vector<std::string> decoder{
      ffmpeg, "-nostdin", "-nostats", "-loglevel", "error",
      // the recording's first audio stream, without its tags, as float WAV on standard output
      "-i", source, "-map", "0:a:0", "-map_metadata", "-1", "-fflags", "+bitexact", "-c:a",
      "pcm_f32le", "-f", "wav", "-"};
  std::vector<std::string> encoder{ffmpeg, "-y", "-nostats", "-loglevel", "error",
                                   // first input: the muted samples on standard input
                                   "-thread_queue_size", "64", "-max_size", "262144", "-f", "wav",
                                   "-i", "-",
                                   // second input: the recording, for its tags
                                   "-i", source, "-map", "0:a", "-map_metadata", "1"};
  // An MP3's video stream is its cover picture, kept as it is; an MP4's is the film, which an
  // MP3 cannot hold (ffmpeg refuses to write it and the copy fails).
  if (recording.extension() == ".mp3") {
    encoder.insert(encoder.end(), {"-map", "1:v?", "-c:v", "copy"});
  }
  for (std::string& argument : copy_quality_arguments(source_encoding(recording))) {
    encoder.push_back(std::move(argument));
  }
  // The pending output's file exists already: written into, not truncated (pending_output.h).
  encoder.insert(encoder.end(), {"-f", "mp3", "-truncate", "0", utf8_of(output.path())});

  std::optional<PercentSteps> steps;
  const PipedResults results = run_piped(
      decoder, encoder,
      [&](std::span<char> block) {
        const std::size_t done = muter.mute(block);
        if (const auto& layout = muter.layout()) {
          if (!steps) {
            steps.emplace(progress, duration * layout->sample_rate);
          }
          steps->reach(static_cast<double>(muter.frames_seen()));
        }
        return done;
      },
      stop);
  // The copy bears the recording's name; `output` is only where it is written meanwhile.
  if (results.stopped) {
    throw std::runtime_error(interrupted(output.shown()));
  }
  if (!results.producer.succeeded() && !results.producer_stopped) {
    throw ffmpeg_failure(results.producer);
  }
  if (!results.consumer.succeeded()) {
    throw ffmpeg_failure(results.consumer);
  }
  if (results.producer_stopped || !muter.layout()) {
    // The encoder ended before it had taken every sample: whatever it wrote is not the copy.
    throw std::runtime_error(incomplete(output.shown()));
  }
  return {muter.frames_seen(), muter.layout()->sample_rate};
}

// The muter of the copy: with the room tone's fill when it is chosen and the act has enough of
// it, else with silence. The fill's seed names the act and its ranges.
WavStreamMuter muter_for(const fs::path& mp3, const nlohmann::json& ranges,
                         std::vector<Region> regions, double duration, RangeFill fill,
                         const std::function<void(const std::string&)>& log,
                         const std::atomic<bool>* stop) {
  if (fill == RangeFill::RoomTone && !regions.empty()) {
    if (const std::optional<RoomTone> tone =
            learn_recording_room_tone(mp3, duration, room_tone_pieces(), stop)) {
      const std::string act = utf8_of(mp3.stem());
      const std::string pairs = ranges.dump();
      const std::string_view parts[] = {act, pairs};
      return WavStreamMuter(std::move(regions), *tone, fill_seed(parts));
    }
    if (log) {
      log("Moins de 2 s d'ambiance de la salle dans " + utf8_of(mp3.filename()) +
          " : les passages y sont mis en silence.");
    }
  }
  return WavStreamMuter(std::move(regions));
}

// Whether the copy, decoded at the rate of the samples fed to the encoder, holds every one of
// them. A copy at the fed rate decodes to exactly as many; one that the encoder resampled (an
// MP3 holds at most 48 kHz) may come back a frame or two off.
bool holds_every_frame(const fs::path& copy, const DecodedLength& fed,
                       const std::atomic<bool>* stop) {
  constexpr std::uint64_t kResamplingSlack = 2;
  const DecodedLength decoded = read_decoded_length(copy, fed.rate, stop);
  const std::uint64_t gap =
      decoded.frames > fed.frames ? decoded.frames - fed.frames : fed.frames - decoded.frames;
  return gap <= kResamplingSlack;
}

// Whether the conversion, decoded, lasts as long as its source: within one MP3 frame (1152
// samples) for the last, partly filled frame, plus the encoder's delay and padding (576 + 529
// samples in LAME) for the decoders that do not trim them.
bool lasts_as_long_as(const fs::path& converted, double source_seconds,
                      const std::atomic<bool>* stop) {
  constexpr double kMp3FrameSamples = 1152;
  constexpr double kEncoderPaddingSamples = 576 + 529;
  const DecodedLength decoded = read_decoded_length(converted, std::nullopt, stop);
  if (decoded.rate <= 0) {
    return false;
  }
  const double seconds = static_cast<double>(decoded.frames) / decoded.rate;
  return std::abs(seconds - source_seconds) <=
         (kMp3FrameSamples + kEncoderPaddingSamples) / decoded.rate;
}

} // namespace

fs::path _out_dir(const fs::path& work_dir) {
  std::error_code error;
  if (fs::is_directory(generes_in(work_dir), error)) {
    return generes_in(work_dir);
  }
  return work_dir / fs::path(COPY_FOLDERS[1]);
}

std::string shown_copy(const fs::path& copy) {
  return utf8_of((copy.parent_path().filename() / copy.filename()).make_preferred());
}

fs::path shown_output_dir(const fs::path& work_dir) {
  const fs::path copies = _out_dir(work_dir);
  std::error_code error;
  if (fs::is_directory(copies, error)) {
    return copies;
  }
  return generes_in(work_dir);
}

fs::path _resolve_mp3(const fs::path& work_dir, const std::string& act,
                      const std::function<void(const std::string&)>& log) {
  return _resolve_mp3(work_dir, act, log, {});
}

fs::path _resolve_mp3(const fs::path& work_dir, const std::string& act,
                      const std::function<void(const std::string&)>& log,
                      const RenderProgress& progress, const std::atomic<bool>* stop) {
  const fs::path mp3 = recording_path(work_dir, act, "mp3");
  const fs::path mp4 = recording_path(work_dir, act, "mp4");
  std::error_code error;
  const bool has_mp4 = fs::exists(mp4, error);
  if (fs::exists(mp3, error)) {
    const Mp3Origin origin = has_mp4 ? mp3_origin(mp3, mp4) : Mp3Origin::Own;
    if (origin != Mp3Origin::StaleConversion) {
      if (origin == Mp3Origin::Own && has_mp4 && mp4_is_newer(mp3, mp4) &&
          first_newer_mp4_warning(mp3)) {
        log(newer_mp4_text(mp3, mp4));
      }
      return mp3;
    }
    log("Conversion refaite : " + utf8_of(mp4.filename()) + " a changé.");
  } else if (!has_mp4) {
    throw std::runtime_error("Aucun fichier " + act + ".mp3 ou " + act + ".mp4 trouvé.");
  } else {
    log("Conversion de " + utf8_of(mp4.filename()) + " en MP3...");
  }
  // The tag of the MP4 as it is before the conversion reads it: a change during the
  // conversion makes the MP3 stale at once.
  const std::string tag = conversion_tag_of(mp4);
  PendingOutput pending(mp3);
  const double duration = read_duration(mp4, stop);
  // ffmpeg's progress report on standard output: only its unfinished last line is kept. The
  // conversion holds the MP4's first audio stream, the one the window shows: an MP3 holds one.
  PercentSteps steps(progress, duration);
  std::string report;
  const ChildResult result = run_child(
      {utf8_of(_find_ffmpeg()),
       "-y",
       "-nostats",
       "-loglevel",
       "error",
       "-progress",
       "pipe:1",
       "-i",
       utf8_of(mp4),
       "-q:a",
       "0",
       "-map",
       "0:a:0",
       "-metadata",
       std::string(kConversionTagKey) + "=" + tag,
       "-f",
       "mp3",
       "-truncate",
       "0",
       utf8_of(pending.path())},
      [&](QIODevice& output) {
        report += output.readAll().toStdString();
        if (const std::optional<double> done = last_out_time(report)) {
          steps.reach(*done);
        }
        report.erase(0, report.rfind('\n') + 1);
      },
      stop);
  if (result.stopped) {
    throw std::runtime_error(interrupted(pending.shown()));
  }
  if (!result.succeeded()) {
    throw ffmpeg_failure(result);
  }
  pending.publish(
      [&](const fs::path& written) { return lasts_as_long_as(written, duration, stop); });
  log("Converti : " + utf8_of(mp3.filename()));
  return mp3;
}

fs::path _apply_silence(const fs::path& work_dir, const fs::path& mp3,
                        const nlohmann::json& ranges) {
  return _apply_silence(work_dir, mp3, ranges, RangeFill::Silence);
}

fs::path _apply_silence(const fs::path& work_dir, const fs::path& mp3, const nlohmann::json& ranges,
                        RangeFill fill) {
  const RenderProgress no_progress;
  const std::atomic<bool>* no_stop = nullptr;
  return _apply_silence(work_dir, mp3, ranges, no_progress, no_stop, fill);
}

fs::path _apply_silence(const fs::path& work_dir, const fs::path& mp3, const nlohmann::json& ranges,
                        const RenderProgress& progress, const std::atomic<bool>* stop,
                        RangeFill fill, const std::function<void(const std::string&)>& log) {
  const fs::path folder = _out_dir(work_dir);
  std::error_code error;
  fs::create_directory(folder, error);
  if (error) {
    throw std::runtime_error("Impossible de créer le dossier " + utf8_of(folder) + " : " +
                             reason_with_remedy(error));
  }
  fs::path output = folder / mp3.filename();
  output.replace_extension(".mp3"); // an MP4 act's copy is an MP3 too
  std::vector<Region> regions = regions_of(ranges);
  PendingOutput pending(output, shown_copy(output));
  const double duration = read_duration(mp3, stop);
  const DecodedLength fed =
      render_muted(mp3, muter_for(mp3, ranges, std::move(regions), duration, fill, log, stop),
                   pending, duration, progress, stop);
  pending.publish([&](const fs::path& written) { return holds_every_frame(written, fed, stop); });
  return output;
}

} // namespace silences
