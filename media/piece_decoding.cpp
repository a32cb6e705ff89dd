#include "media/piece_decoding.h"

#include "media/child_process.h"
#include "media/ffmpeg_tool.h"
#include "media/level_agreement.h"
#include "media/sample_chunks.h"
#include "media/sample_time.h"
#include "ranges/files/path_text.h"

#include <QIODevice>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>

namespace silences {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReportEvery = std::chrono::milliseconds(40);

// Shared by the pieces of one decode.
struct DecodeState {
  DecodeState(const std::atomic<bool>& stop_flag, const DecodeEvents& events)
      : stop(stop_flag), progress(events.progress), written(events.written) {}

  const std::atomic<bool>& stop;
  const DecodeProgressFn& progress;
  const WrittenSamplesFn& written;
  std::atomic<bool> halt{false}; // raised on stop or on the first failure: ends every ffmpeg
  std::atomic<std::size_t> decoded{0};
  std::mutex mutex;                // guards failure, running, the pieces' outputs and the reports
  std::condition_variable changed; // a halt, an output handed to a piece, a piece that ended
  std::exception_ptr failure;
  std::size_t running = 0; // pieces whose thread has not ended

  void fail(std::exception_ptr error) {
    {
      const std::lock_guard lock(mutex);
      if (!failure) {
        failure = std::move(error);
      }
      halt = true;
    }
    changed.notify_all();
  }
  void raise_halt() {
    {
      const std::lock_guard lock(mutex);
      halt = true;
    }
    changed.notify_all();
  }
};

// Where the bytes of one piece's ffmpeg go: the lead-in is dropped, the kept samples are
// written into the final storage in place, the tail is kept aside for the check, and what the
// last piece writes past the storage's end is gathered apart. A first piece that runs the
// plain decode from the start, with no end of its own, raises `enough` once it has its samples
// and its tail.
class PieceOutput {
public:
  PieceOutput(const Piece& piece, SampleStorage& storage, bool last, DecodeState& state,
              std::atomic<bool>* enough)
      : piece_(piece), state_(state), last_(last), enough_(enough),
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
      (room.excess ? excess_ : received_) += static_cast<std::size_t>(count);
      if (room.spill) {
        spill_.commit(static_cast<std::size_t>(count));
      }
    }
    if (enough_ && piece_.end && received_ == planned_bytes()) {
      *enough_ = true;
    }
    fold_preview(false);
  }

  void finish() { fold_preview(true); }

  // Bytes that went where the plan has room for them, and those past it.
  std::size_t received_bytes() const { return received_; }
  std::size_t excess_bytes() const { return excess_; }
  std::size_t planned_bytes() const {
    return (piece_.lead + (piece_.end ? *piece_.end - piece_.begin : 0) + piece_.tail) *
           sizeof(float);
  }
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
    bool excess = false;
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
    return {std::span<char>(scratch_), false, true};
  }

  // Folds the samples written since the last call into the blocks, and reports them now and
  // then: at most every kReportEvery, and later, from a call with no new bytes, what a call
  // within that time held back, whole blocks or only samples of a block not yet full. At the
  // end, the last partial block is reported too.
  void fold_preview(bool at_end) {
    const std::size_t written = kept_samples();
    const std::size_t before = folded_;
    while (folded_ < written) {
      const std::size_t at = piece_.begin + folded_;
      const std::size_t block_end = (at / PREVIEW_BLOCK + 1) * PREVIEW_BLOCK - piece_.begin;
      const std::size_t stop = std::min(written, block_end);
      current_.add(std::span<const float>(kept_ + folded_, stop - folded_));
      folded_ = stop;
      if (folded_ == block_end) {
        push_current();
      }
    }
    state_.decoded += folded_ - before;
    if (at_end && !current_.empty()) {
      push_current();
    }
    const auto now = Clock::now();
    const bool unreported = !pending_.empty() || folded_ != reported_folded_;
    if ((!state_.progress && !state_.written) || !unreported ||
        (!at_end && now - last_report_ < kReportEvery)) {
      return;
    }
    last_report_ = now;
    const std::size_t from = std::exchange(reported_folded_, folded_);
    const std::lock_guard lock(state_.mutex);
    if (state_.progress) {
      state_.progress({pending_first_, std::move(pending_), state_.decoded.load(), false});
    }
    pending_.clear();
    if (state_.written && folded_ > from) {
      state_.written({piece_.begin + from, std::span<const float>(kept_ + from, folded_ - from)});
    }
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
  std::atomic<bool>* const enough_;
  float* const kept_;
  const std::size_t kept_count_;
  std::size_t received_ = 0;
  std::size_t excess_ = 0;
  std::vector<char> tail_;
  std::vector<char> scratch_ = std::vector<char>(1 << 16);
  SampleChunks spill_;
  std::size_t folded_ = 0;
  std::size_t reported_folded_ = 0; // folded_ when this piece last reported
  BlockExtremes current_;
  std::vector<BlockExtremes> pending_;
  std::size_t pending_first_ = 0;
  Clock::time_point last_report_ = Clock::now();
};

// One piece's ffmpeg: killed when `kill` is raised, on a halt or by the output once it has
// enough. Its output is set, under the state's mutex, before its first bytes are read; until
// then ffmpeg waits on the full pipe.
struct PieceRun {
  std::atomic<bool> kill{false};
  PieceOutput* output = nullptr;
  std::unique_ptr<PieceOutput> owned;
  std::thread thread;
};

// The piece's output once the decode has handed it over; none after a halt.
PieceOutput* output_of(PieceRun& run, DecodeState& state) {
  std::unique_lock lock(state.mutex);
  state.changed.wait(lock, [&] { return run.output != nullptr || state.halt; });
  return state.halt ? nullptr : run.output;
}

// Runs on the piece's own thread. The child's waits last a few milliseconds each and call
// `read` after every one, so a stop or a halt reaches the piece's ffmpeg from there.
void run_piece(std::vector<std::string> cmd, PieceRun& run, DecodeState& state) {
  try {
    const auto read = [&run, &state](QIODevice& device) {
      if (state.stop && !state.halt) {
        state.raise_halt();
      }
      PieceOutput* output = output_of(run, state);
      if (!output) {
        run.kill = true;
        return;
      }
      output->read(device);
    };
    const ChildResult result = run_child(cmd, read, &run.kill);
    PieceOutput* output = output_of(run, state);
    if (state.halt || !output) {
      return;
    }
    if (!result.stopped && !result.succeeded()) {
      state.fail(std::make_exception_ptr(decoding_failure(result)));
      return;
    }
    output->finish();
  } catch (...) {
    state.fail(std::current_exception());
  }
}

// Whether a piece's tail is the next piece's first samples: the same bytes, or, for a
// recording whose decoder draws noise, the same levels.
bool seam_agrees(const std::vector<char>& tail, const float* next, std::size_t at, bool by_level) {
  if (!by_level) {
    return std::memcmp(tail.data(), next, tail.size()) == 0;
  }
  std::vector<float> samples(tail.size() / sizeof(float));
  std::memcpy(samples.data(), tail.data(), samples.size() * sizeof(float));
  return levels_agree(samples, std::span<const float>(next, samples.size()), at);
}

// Whether the stitched pieces are the decode from the start: every piece but the last wrote
// its planned count (the plain first piece at least that, as it is stopped), and its tail
// agrees with the next piece's first samples.
bool pieces_agree(const std::vector<Piece>& pieces, const std::deque<PieceRun>& runs,
                  const SampleStorage& storage, bool by_level) {
  for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
    const PieceOutput& output = *runs[k].owned;
    const bool counted =
        output.received_bytes() == output.planned_bytes() && (k == 0 || output.excess_bytes() == 0);
    if (!counted || runs[k + 1].owned->kept_samples() < pieces[k].tail ||
        !seam_agrees(output.tail(), storage.data() + *pieces[k].end, *pieces[k].end, by_level)) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> command(const std::string& ffmpeg, const Piece& piece) {
  std::vector<std::string> cmd{ffmpeg};
  cmd.insert(cmd.end(), piece.arguments.begin(), piece.arguments.end());
  return cmd;
}

// One attempt at decoding a recording: its pieces' threads and outputs and the final storage.
// The destructor waits for every piece.
class PieceDecode {
public:
  PieceDecode(const std::filesystem::path& recording, const std::atomic<bool>& stop,
              const DecodeEvents& events)
      : recording_(recording), ffmpeg_(utf8_of(_find_ffmpeg())), file_(utf8_of(recording)),
        state_(stop, events) {}
  PieceDecode(const PieceDecode&) = delete;
  PieceDecode& operator=(const PieceDecode&) = delete;
  // The samples written in place go with the storage unless take_samples handed it over.
  ~PieceDecode() {
    state_.raise_halt();
    wait();
    if (!handed_over_) {
      withdraw_written();
    }
  }

  // Starts every piece; a failure halts the decode and is kept for rethrow_failure.
  void start(const PieceRule& rule, const std::function<void(double)>& on_duration) {
    try {
      // The plain decode is the first piece of every plan: it starts while ffmpeg's report
      // on the recording is read, which takes as long as starting it.
      start_thread(plan_pieces({}, rule, file_).front());
      const RecordingProbe probe = probe_and_reserve();
      if (state_.stop) {
        state_.raise_halt();
        return;
      }
      if (probe.duration && on_duration) {
        on_duration(*probe.duration);
      }
      pieces_ = plan_pieces(probe, rule, file_);
      seams_by_level_ = probe.seeks_with_noise;
      for (std::size_t k = 0; k < pieces_.size(); ++k) {
        if (k > 0) {
          start_thread(pieces_[k]);
        }
        hand_output(k);
      }
    } catch (...) {
      state_.fail(std::current_exception());
    }
  }

  // Returns once every piece's thread has ended.
  void wait() {
    {
      std::unique_lock lock(state_.mutex);
      state_.changed.wait(lock, [this] { return state_.running == 0; });
    }
    for (PieceRun& run : runs_) {
      if (run.thread.joinable()) {
        run.thread.join();
      }
    }
  }

  // After wait: the first failure of a piece, or a last piece that wrote a partial sample.
  void rethrow_failure() const {
    if (state_.failure) {
      std::rethrow_exception(state_.failure);
    }
    const PieceOutput& last = *runs_.back().owned;
    const std::size_t lead = pieces_.back().lead * sizeof(float);
    const std::size_t last_bytes = last.received_bytes() - std::min(last.received_bytes(), lead);
    if (last_bytes % sizeof(float) != 0) {
      throw std::runtime_error(
          partial_sample_text(pieces_.back().begin * sizeof(float) + last_bytes));
    }
  }

  bool agree() const {
    return pieces_.size() == 1 || pieces_agree(pieces_, runs_, storage_, seams_by_level_);
  }

  // After wait: the stitched samples, with what the last piece wrote past the room planned.
  SampleStorage take_samples() {
    PieceOutput& last = *runs_.back().owned;
    const std::size_t in_place = pieces_.back().begin + last.kept_samples();
    if (last.spill().size_bytes() == 0) {
      storage_.resize(in_place); // smaller: the samples stay where they were written
      handed_over_ = true;
    } else {
      withdraw_written(); // the storage grows, and may move
      const SampleStorage spilled = last.spill().take();
      storage_.resize(in_place + spilled.size());
      std::copy(spilled.begin(), spilled.end(),
                storage_.begin() + static_cast<std::ptrdiff_t>(in_place));
    }
    return std::move(storage_);
  }

private:
  // Once every piece has ended: what they reported written is void.
  void withdraw_written() {
    if (state_.written && !withdrawn_) {
      withdrawn_ = true;
      state_.written({0, {}, true});
    }
  }

  void start_thread(const Piece& piece) {
    PieceRun* run = &runs_.emplace_back();
    {
      const std::lock_guard lock(state_.mutex);
      ++state_.running;
    }
    try {
      run->thread = std::thread([run, this, cmd = command(ffmpeg_, piece)] {
        run_piece(cmd, *run, state_);
        {
          const std::lock_guard lock(state_.mutex);
          --state_.running;
        }
        state_.changed.notify_all();
      });
    } catch (...) {
      const std::lock_guard lock(state_.mutex);
      --state_.running;
      throw;
    }
  }

  // ffmpeg's report on the recording, with room reserved for all its samples and a second
  // more, never initialised: ffmpeg's bytes are the first to touch it. Without a duration, or
  // room for one that a broken header gives, the recording is decoded in one pass into the
  // last piece's spill.
  RecordingProbe probe_and_reserve() {
    RecordingProbe probe = probe_recording(recording_, state_.stop);
    // The report quotes the file's name: one with a line break could pass for report lines.
    if (file_.find_first_of("\r\n") != std::string::npos) {
      probe = {};
    }
    try {
      if (probe.duration && !state_.stop) {
        storage_.resize(sample_at(*probe.duration) + SR);
      }
    } catch (const std::bad_alloc&) {
      probe.duration.reset();
    }
    return probe;
  }

  void hand_output(std::size_t k) {
    runs_[k].owned = std::make_unique<PieceOutput>(pieces_[k], storage_, k + 1 == pieces_.size(),
                                                   state_, k == 0 ? &runs_[k].kill : nullptr);
    {
      const std::lock_guard lock(state_.mutex);
      runs_[k].output = runs_[k].owned.get();
    }
    state_.changed.notify_all();
  }

  const std::filesystem::path recording_;
  const std::string ffmpeg_;
  const std::string file_;
  DecodeState state_;
  std::deque<PieceRun> runs_;
  std::vector<Piece> pieces_;
  bool seams_by_level_ = false;
  bool handed_over_ = false; // the storage went whole, in place, to take_samples' caller
  bool withdrawn_ = false;
  SampleStorage storage_;
};

} // namespace

RecordingProbe probe_recording(const std::filesystem::path& recording,
                               const std::atomic<bool>& stop) {
  const ChildResult result =
      run_child({utf8_of(_find_ffmpeg()), "-hide_banner", "-i", utf8_of(recording)}, {}, &stop);
  // Without an output ffmpeg ends with an error after its report: the report alone counts.
  return result.stopped ? RecordingProbe{} : parse_probe_report(result.standard_error);
}

std::optional<SampleBuffer> decode_recording(const std::filesystem::path& recording,
                                             const PieceRule& rule, const std::atomic<bool>& stop,
                                             const DecodeEvents& events) {
  {
    PieceDecode decode(recording, stop, events);
    decode.start(rule, events.duration);
    decode.wait();
    if (stop) {
      return std::nullopt;
    }
    decode.rethrow_failure();
    if (decode.agree()) {
      return SampleBuffer::adopt(decode.take_samples());
    }
  } // the pieces' samples go before the pass begins
  if (events.progress) {
    events.progress({0, {}, 0, true});
  }
  return decode_recording(recording, {1, rule.min_piece_seconds}, stop, events);
}

} // namespace silences
