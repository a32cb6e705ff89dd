#include "media/piece_decoding.h"

#include "media/child_process.h"
#include "media/ffmpeg_tool.h"
#include "media/sample_chunks.h"
#include "ranges/path_text.h"

#include <QIODevice>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace silences {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReportEvery = std::chrono::milliseconds(40);

// Shared by the pieces of one decode.
struct DecodeState {
  const std::atomic<bool>& stop;
  std::atomic<bool> halt{false}; // raised on stop or on the first failure: ends every ffmpeg
  std::atomic<std::size_t> decoded{0};
  std::mutex mutex; // guards failure and the progress calls
  std::exception_ptr failure;
  const DecodeProgressFn& progress;

  void fail(std::exception_ptr error) {
    const std::lock_guard lock(mutex);
    if (!failure) {
      failure = std::move(error);
    }
    halt = true;
  }
};

// Where the bytes of one piece's ffmpeg go: the lead-in is dropped, the kept samples are
// written into the final storage in place, the tail is kept aside for the check, and what the
// last piece writes past the storage's end is gathered apart.
class PieceOutput {
public:
  PieceOutput(const Piece& piece, SampleStorage& storage, bool last, DecodeState& state)
      : piece_(piece), state_(state), last_(last),
        kept_(storage.data() + std::min(piece.begin, storage.size())),
        kept_count_(piece.end ? *piece.end - piece.begin
                              : storage.size() - std::min(piece.begin, storage.size())),
        tail_(piece.tail * sizeof(float)) {}

  void read(QIODevice& device) {
    while (device.bytesAvailable() > 0) {
      const Room room = next_room();
      const qint64 count = device.read(room.bytes.data(), static_cast<qint64>(room.bytes.size()));
      if (count <= 0) {
        break;
      }
      if (room.spill) {
        spill_.commit(static_cast<std::size_t>(count));
      }
      received_ += static_cast<std::size_t>(count);
    }
    fold_preview(false);
  }

  void finish() { fold_preview(true); }

  std::size_t received_bytes() const { return received_; }
  // Samples written into the final storage.
  std::size_t kept_samples() const {
    const std::size_t lead = piece_.lead * sizeof(float);
    return std::min(kept_count_, (std::max(received_, lead) - lead) / sizeof(float));
  }
  const std::vector<char>& tail() const { return tail_; }
  SampleChunks& spill() { return spill_; }

private:
  struct Room {
    std::span<char> bytes;
    bool spill = false;
  };

  Room next_room() {
    const std::size_t lead = piece_.lead * sizeof(float);
    if (received_ < lead) {
      return {std::span<char>(scratch_).first(std::min(scratch_.size(), lead - received_))};
    }
    std::size_t at = received_ - lead;
    const std::size_t kept = kept_count_ * sizeof(float);
    if (at < kept) {
      return {std::span<char>(reinterpret_cast<char*>(kept_) + at, kept - at)};
    }
    if (last_) {
      return {spill_.free_space(), true};
    }
    at -= kept;
    if (at < tail_.size()) {
      return {std::span<char>(tail_).subspan(at)};
    }
    return {std::span<char>(scratch_)}; // more than planned: the count check fails the pieces
  }

  // Folds the samples written since the last call into the blocks, and reports them now and
  // then; at the end, the last partial block is reported too.
  void fold_preview(bool at_end) {
    const std::size_t written = kept_samples();
    const std::size_t before = folded_;
    while (folded_ < written) {
      const std::size_t at = piece_.begin + folded_;
      const std::size_t block_end = (at / PREVIEW_BLOCK + 1) * PREVIEW_BLOCK - piece_.begin;
      const std::size_t stop = std::min(written, block_end);
      for (; folded_ < stop; ++folded_) {
        current_.add(kept_[folded_]);
      }
      if (folded_ == block_end) {
        push_current();
      }
    }
    state_.decoded += folded_ - before;
    if (at_end && !current_.empty()) {
      push_current();
    }
    const auto now = Clock::now();
    if (!state_.progress || pending_.empty() || (!at_end && now - last_report_ < kReportEvery)) {
      return;
    }
    last_report_ = now;
    const std::lock_guard lock(state_.mutex);
    state_.progress({pending_first_, std::move(pending_), state_.decoded.load(), false});
    pending_.clear();
  }

  void push_current() {
    const std::size_t block = (piece_.begin + folded_ - 1) / PREVIEW_BLOCK;
    if (pending_.empty()) {
      pending_first_ = block;
    }
    pending_.push_back(current_);
    current_ = {};
  }

  const Piece& piece_;
  DecodeState& state_;
  const bool last_;
  float* const kept_;
  const std::size_t kept_count_;
  std::size_t received_ = 0;
  std::vector<char> tail_;
  std::vector<char> scratch_ = std::vector<char>(1 << 16);
  SampleChunks spill_{SR * 60};
  std::size_t folded_ = 0;
  BlockExtremes current_;
  std::vector<BlockExtremes> pending_;
  std::size_t pending_first_ = 0;
  Clock::time_point last_report_ = Clock::now();
};

void run_piece(const std::string& ffmpeg, const Piece& piece, PieceOutput& output,
               DecodeState& state) {
  try {
    std::vector<std::string> cmd{ffmpeg};
    cmd.insert(cmd.end(), piece.arguments.begin(), piece.arguments.end());
    const ChildResult result = run_child(
        cmd, [&output](QIODevice& device) { output.read(device); }, &state.halt);
    if (result.stopped) {
      return;
    }
    if (!result.succeeded()) {
      state.fail(std::make_exception_ptr(decoding_failure(result)));
      return;
    }
    output.finish();
  } catch (...) {
    state.fail(std::current_exception());
  }
}

// Whether the stitched pieces are the decode from the start: every piece but the last wrote
// exactly the planned count, and its tail equals the next piece's first samples.
bool pieces_agree(const std::vector<Piece>& pieces, const std::vector<PieceOutput>& outputs,
                  const SampleStorage& storage) {
  for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
    const Piece& piece = pieces[k];
    const std::size_t planned = piece.lead + (*piece.end - piece.begin) + piece.tail;
    if (outputs[k].received_bytes() != planned * sizeof(float) ||
        outputs[k + 1].kept_samples() < piece.tail ||
        std::memcmp(outputs[k].tail().data(), storage.data() + *piece.end,
                    piece.tail * sizeof(float)) != 0) {
      return false;
    }
  }
  return true;
}

} // namespace

RecordingProbe probe_recording(const std::filesystem::path& recording,
                               const std::atomic<bool>& stop) {
  const ChildResult result =
      run_child({utf8_of(_find_ffmpeg()), "-hide_banner", "-i", utf8_of(recording)}, {}, &stop);
  // Without an output ffmpeg ends with an error after its report: the report alone counts.
  return result.stopped ? RecordingProbe{} : parse_probe_report(result.standard_error);
}

std::optional<SampleBuffer> decode_in_pieces(const std::filesystem::path& recording,
                                             const RecordingProbe& probe, const PieceRule& rule,
                                             const std::atomic<bool>& stop,
                                             const DecodeProgressFn& progress) {
  const std::string ffmpeg = utf8_of(_find_ffmpeg());
  const std::vector<Piece> pieces = plan_pieces(probe, rule, utf8_of(recording));

  // Room for the whole recording and a second more, never initialised: ffmpeg's bytes are
  // the first to touch it. Without a duration everything goes to the last piece's spill.
  SampleStorage storage;
  if (probe.duration) {
    storage.resize(static_cast<std::size_t>(std::llround(*probe.duration * SR)) + SR);
  }
  DecodeState state{stop, {}, {}, {}, {}, progress};
  std::vector<PieceOutput> outputs;
  outputs.reserve(pieces.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    outputs.emplace_back(pieces[k], storage, k + 1 == pieces.size(), state);
  }
  std::atomic<std::size_t> running{pieces.size()};
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    threads.emplace_back([&, k] {
      run_piece(ffmpeg, pieces[k], outputs[k], state);
      --running;
    });
  }
  while (running > 0) {
    if (stop) {
      state.halt = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  if (stop) {
    return std::nullopt;
  }
  if (state.failure) {
    std::rethrow_exception(state.failure);
  }
  PieceOutput& last = outputs.back();
  const std::size_t last_bytes =
      last.received_bytes() - std::min(last.received_bytes(), pieces.back().lead * sizeof(float));
  if (last_bytes % sizeof(float) != 0) {
    throw std::runtime_error(partial_sample_text(pieces.back().begin * sizeof(float) + last_bytes));
  }
  if (pieces.size() > 1 && !pieces_agree(pieces, outputs, storage)) {
    if (progress) {
      progress({0, {}, 0, true});
    }
    SampleStorage().swap(storage); // the pieces' samples go before the pass begins
    RecordingProbe one_pass = probe;
    one_pass.seeks_exactly = false;
    return decode_in_pieces(recording, one_pass, rule, stop, progress);
  }

  const std::size_t in_place = pieces.back().begin + last.kept_samples();
  if (last.spill().size_bytes() == 0) {
    storage.resize(in_place);
  } else {
    const SampleStorage spilled = last.spill().take();
    storage.resize(in_place + spilled.size());
    std::copy(spilled.begin(), spilled.end(), storage.begin() + static_cast<long>(in_place));
  }
  return SampleBuffer::adopt(std::move(storage));
}

} // namespace silences
