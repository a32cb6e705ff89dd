#include "app/jobs/act_proposals.h"

#include "app/jobs/thread_priority.h"
#include "detect/proposal_scanner.h"
#include "media/sample_buffer.h"

#include <algorithm>
#include <system_error>

namespace silences {

namespace {

unsigned cores() {
  return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

ScanThreads scan_threads_beside(const PieceRule& rule) {
  const unsigned all = cores();
  const auto pieces = static_cast<unsigned>(std::max(rule.max_pieces, 1));
  // Half the cores that the pieces' ffmpeg leave: the threads that read their pipes, and the
  // window, must find a core to wake on at once, which a busy helper delays even at the lowest
  // priority.
  return {std::max(1u, (all > pieces ? all - pieces : 0u) / 2), all};
}

SegmentScan::SegmentScan(const std::atomic<bool>& stop, ScanThreads threads, double segment_seconds)
    : stop_(stop), grid_(SR), segment_frames_(std::max<std::size_t>(
                                  1, static_cast<std::size_t>(segment_seconds * SR / grid_.hop))),
      once_whole_(std::max(threads.once_whole, 1u)) {
  start_helpers(threads.while_decoding, true);
}

SegmentScan::~SegmentScan() {
  end_helpers();
}

void SegmentScan::written(const WrittenSamples& samples) {
  std::unique_lock lock(mutex_);
  if (samples.withdrawn) {
    written_.clear();
    origin_ = nullptr;
    taken_.clear();
    parts_.clear();
    done_ = 0;
    ++generation_; // what is being computed now is dropped when it comes
    changed_.wait(lock, [this] { return in_flight_ == 0; });
    return;
  }
  if (samples.samples.empty()) {
    return;
  }
  origin_ = samples.samples.data() - samples.first;
  const SampleStretch added{samples.first, samples.first + samples.samples.size()};
  const auto after = std::upper_bound(
      written_.begin(), written_.end(), added.begin,
      [](std::size_t begin, const SampleStretch& stretch) { return begin < stretch.begin; });
  written_.insert(after, added);
  // Each piece writes on from where its last report ended: the stretches join up.
  std::vector<SampleStretch> joined;
  for (const SampleStretch& stretch : written_) {
    if (!joined.empty() && stretch.begin <= joined.back().end) {
      joined.back().end = std::max(joined.back().end, stretch.end);
    } else {
      joined.push_back(stretch);
    }
  }
  written_ = std::move(joined);
  if (ready_segment()) {
    lock.unlock();
    changed_.notify_all();
  }
}

std::optional<std::vector<Proposal>> SegmentScan::finish(std::span<const float> samples) {
  std::unique_lock lock(mutex_);
  // Segments computed while decoding read the samples where they were written, which is where
  // they are now (WrittenSamples): only the whole's length is new.
  whole_ = samples;
  segments_ = (grid_.frames_of(samples.size()) + segment_frames_ - 1) / segment_frames_;
  lock.unlock();
  // Those that ran beside the decode keep their low priority: the others come at the normal
  // one, as many as there are segments for.
  start_helpers(static_cast<unsigned>(std::min<std::size_t>(once_whole_ - 1, segments_)), false);
  changed_.notify_all();
  lock.lock();
  while (scan_one(lock)) {
  }
  changed_.wait(lock, [this] { return in_flight_ == 0; });
  lock.unlock();
  end_helpers();
  if (failure_) {
    std::rethrow_exception(failure_);
  }
  if (stop_) {
    return std::nullopt;
  }
  std::vector<FrameFeatures> frames;
  frames.reserve(grid_.frames_of(samples.size()));
  for (std::size_t s = 0; s < segments_; ++s) {
    frames.insert(frames.end(), parts_[s].begin(), parts_[s].end());
    parts_[s] = {};
  }
  return proposals_of_frames(frames, grid_, samples.size());
}

std::size_t SegmentScan::segments_done() {
  const std::lock_guard lock(mutex_);
  return done_;
}

SampleStretch SegmentScan::samples_of_segment(std::size_t segment) const {
  return samples_of_frames(grid_, segment * segment_frames_, (segment + 1) * segment_frames_);
}

bool SegmentScan::taken(std::size_t segment) const {
  return segment < taken_.size() && taken_[segment];
}

std::optional<std::size_t> SegmentScan::ready_segment() const {
  if (stop_ || failure_) {
    return std::nullopt;
  }
  if (whole_) {
    for (std::size_t s = 0; s < segments_; ++s) {
      if (!taken(s)) {
        return s;
      }
    }
    return std::nullopt;
  }
  const std::size_t segment_samples = segment_frames_ * static_cast<std::size_t>(grid_.hop);
  for (const SampleStretch& stretch : written_) {
    // A segment reads from a little before its own start: the first one whose samples begin in
    // the stretch is at most one on from the one that starts in it.
    std::size_t s = stretch.begin / segment_samples;
    while (samples_of_segment(s).begin < stretch.begin) {
      ++s;
    }
    for (; samples_of_segment(s).end <= stretch.end; ++s) {
      if (!taken(s)) {
        return s;
      }
    }
  }
  return std::nullopt;
}

bool SegmentScan::scan_one(std::unique_lock<std::mutex>& lock) {
  const std::optional<std::size_t> segment = ready_segment();
  if (!segment) {
    return false;
  }
  const std::size_t s = *segment;
  if (taken_.size() <= s) {
    taken_.resize(s + 1);
    parts_.resize(s + 1);
  }
  taken_[s] = true;
  ++in_flight_;
  const std::uint64_t generation = generation_;
  // While decoding, only the segment's own samples are known to be there.
  const std::span<const float> samples =
      whole_ ? *whole_ : std::span<const float>(origin_, samples_of_segment(s).end);
  lock.unlock();
  std::vector<FrameFeatures> frames;
  std::exception_ptr failure;
  try {
    frames = frames_between(samples, SR, s * segment_frames_, (s + 1) * segment_frames_);
  } catch (...) {
    failure = std::current_exception();
  }
  lock.lock();
  --in_flight_;
  if (failure && !failure_) {
    failure_ = failure;
  } else if (generation == generation_) {
    parts_[s] = std::move(frames);
    ++done_;
  }
  changed_.notify_all();
  return true;
}

void SegmentScan::start_helpers(unsigned count, bool in_the_background) {
  for (unsigned i = 0; i < count; ++i) {
    try {
      helpers_.emplace_back([this, in_the_background] {
        if (in_the_background) {
          run_in_the_background();
        }
        help();
      });
    } catch (const std::system_error&) {
      break; // the threads that could start share the segments
    }
  }
}

void SegmentScan::help() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return closing_ || ready_segment(); });
    if (closing_) {
      return;
    }
    scan_one(lock);
  }
}

void SegmentScan::end_helpers() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  helpers_.clear(); // joins
}

std::unique_ptr<ProposalScan> start_segment_scan(const std::atomic<bool>& stop) {
  return std::make_unique<SegmentScan>(stop, scan_threads_beside(default_piece_rule()));
}

std::optional<std::vector<Proposal>> find_proposals_in_parallel(std::span<const float> samples,
                                                                const std::atomic<bool>& stop,
                                                                unsigned threads,
                                                                double segment_seconds) {
  SegmentScan scan(stop, {0, threads == 0 ? cores() : threads}, segment_seconds);
  return scan.finish(samples);
}

} // namespace silences
