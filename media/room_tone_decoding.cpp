#include "media/room_tone_decoding.h"

#include "media/child_process.h"
#include "media/ffmpeg_tool.h"
#include "media/wav_header.h"
#include "ranges/files/path_text.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace silences {
namespace {

// One piece: the stream's WAV header, then its float frames into a learner.
class PieceReader {
public:
  void read(QIODevice& output) {
    const QByteArray bytes = output.readAll();
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    if (!layout_) {
      layout_ = read_wav_header(bytes_);
      if (!layout_) {
        return;
      }
      if (layout_->frame_bytes != static_cast<std::size_t>(layout_->channels) * sizeof(float)) {
        throw std::runtime_error("En-tête WAV inattendu : des échantillons flottants de 32 bits "
                                 "sont attendus.");
      }
      learner_.emplace(layout_->sample_rate, layout_->channels);
      bytes_.erase(bytes_.begin(),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(layout_->header_bytes));
    }
    const std::size_t frames = bytes_.size() / layout_->frame_bytes;
    if (frames == 0) {
      return;
    }
    samples_.resize(frames * static_cast<std::size_t>(layout_->channels));
    std::memcpy(samples_.data(), bytes_.data(), frames * layout_->frame_bytes);
    learner_->feed(samples_);
    bytes_.erase(bytes_.begin(),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(frames * layout_->frame_bytes));
  }

  std::optional<RoomToneLearner>& learner() { return learner_; }

private:
  std::vector<char> bytes_;
  std::optional<WavLayout> layout_;
  std::optional<RoomToneLearner> learner_;
  std::vector<float> samples_;
};

} // namespace

unsigned room_tone_pieces() {
  return std::clamp(std::thread::hardware_concurrency() / 2, 1U, 8U);
}

std::optional<RoomTone> learn_recording_room_tone(const std::filesystem::path& recording,
                                                  double duration, unsigned pieces,
                                                  const std::atomic<bool>* stop) {
  // Without a length to cut, one piece decodes it all.
  pieces = duration > 0 ? std::max(pieces, 1U) : 1U;
  const std::string ffmpeg = utf8_of(_find_ffmpeg());
  const std::string source = utf8_of(recording);
  const double length = duration / pieces;
  std::vector<PieceReader> readers(pieces);
  std::vector<ChildResult> results(pieces);
  std::vector<std::exception_ptr> errors(pieces);
  std::atomic<bool> halt = false; // raised by the caller's stop or by a failed piece
  {
    std::vector<std::jthread> threads;
    for (unsigned i = 0; i < pieces; ++i) {
      threads.emplace_back([&, i] {
        try {
          std::vector<std::string> cmd{ffmpeg, "-nostdin", "-nostats", "-loglevel", "error"};
          if (i > 0) {
            cmd.insert(cmd.end(), {"-ss", std::to_string(i * length)});
          }
          cmd.insert(cmd.end(), {"-i", source, "-map", "0:a:0", "-map_metadata", "-1"});
          if (i + 1 < pieces) {
            cmd.insert(cmd.end(), {"-t", std::to_string(length)});
          }
          cmd.insert(cmd.end(), {"-c:a", "pcm_f32le", "-f", "wav", "-"});
          results[i] = run_child(
              cmd,
              [&](QIODevice& output) {
                if (stop != nullptr && stop->load()) {
                  halt = true;
                }
                readers[i].read(output);
              },
              &halt);
        } catch (...) {
          errors[i] = std::current_exception();
        }
        if (errors[i] || !results[i].succeeded()) {
          halt = true;
        }
      });
    }
  }
  if (stop != nullptr && stop->load()) {
    throw std::runtime_error("Traitement interrompu : " + utf8_of(recording.filename()));
  }
  for (unsigned i = 0; i < pieces; ++i) {
    if (errors[i]) {
      std::rethrow_exception(errors[i]);
    }
    if (!results[i].succeeded() && !results[i].stopped) {
      throw ffmpeg_failure(results[i]);
    }
  }
  std::optional<RoomToneLearner>& whole = readers[0].learner();
  if (!whole) {
    return std::nullopt;
  }
  for (unsigned i = 1; i < pieces; ++i) {
    if (std::optional<RoomToneLearner>& later = readers[i].learner()) {
      whole->append(std::move(*later));
    }
  }
  return whole->tone();
}

} // namespace silences
