#pragma once

#include "detect/frame_features.h"
#include "detect/frame_segments.h"
#include "detect/proposals.h"
#include "media/decode_plan.h"
#include "media/piece_decoding.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace silences {

// The search for one act's proposals during its load: told of the samples as the decode
// writes them, then finished once they are whole.
class ProposalScan {
public:
  virtual ~ProposalScan() = default;
  // Called from the decoding threads, one call at a time; the samples hold as long as
  // WrittenSamples says.
  virtual void written(const WrittenSamples& samples) = 0;
  // The proposals of the act's whole samples (at SR): no value when stop was raised
  // meanwhile. Called once, on the load's thread; nothing reads the samples after it returns.
  virtual std::optional<std::vector<Proposal>> finish(std::span<const float> samples) = 0;
};

// How a load starts the search for an act's proposals, before its decode; `stop` is the
// load's and outlives the scan.
using ProposalFinder = std::function<std::unique_ptr<ProposalScan>(const std::atomic<bool>& stop)>;

// How many threads a SegmentScan works on.
struct ScanThreads {
  unsigned while_decoding = 0; // beside the decode, at the lowest priority
  unsigned once_whole = 1;     // more once the samples are whole, the caller's own included
};

// Half the cores that a decode by `rule` leaves free (at least one), then every core.
ScanThreads scan_threads_beside(const PieceRule& rule);

// propose_ranges(samples, SR), its costly part (the spectra of the frames) done in segments
// of `segment_seconds` side by side: while the samples decode, each segment whose samples are
// all written is taken in turn by the threads beside the decode, whose low priority leaves the
// decode its cores; once they are whole, those left by every thread, the caller's included;
// then the decisions run once over the joined frames. Segments computed on samples that are then
// withdrawn are dropped. A stop ends it within a segment's work. The helper threads have ended once
// finish returns or the scan is destroyed, which must come before the samples go.
class SegmentScan final : public ProposalScan {
public:
  SegmentScan(const std::atomic<bool>& stop, ScanThreads threads, double segment_seconds = 30.0);
  SegmentScan(const SegmentScan&) = delete;
  SegmentScan& operator=(const SegmentScan&) = delete;
  ~SegmentScan() override;

  void written(const WrittenSamples& samples) override;
  std::optional<std::vector<Proposal>> finish(std::span<const float> samples) override;
  // The segments computed so far on samples that have not been withdrawn.
  std::size_t segments_done();

private:
  SampleStretch samples_of_segment(std::size_t segment) const;
  bool taken(std::size_t segment) const;
  // The first segment that no thread has taken whose samples are all there; none on stop.
  std::optional<std::size_t> ready_segment() const;
  // Takes a ready segment and computes it, the lock released meanwhile; false when none is.
  bool scan_one(std::unique_lock<std::mutex>& lock);
  void start_helpers(unsigned count, bool in_the_background);
  void help();
  void end_helpers();

  const std::atomic<bool>& stop_;
  const FrameGrid grid_;
  const std::size_t segment_frames_;
  const unsigned once_whole_;

  std::mutex mutex_;
  std::condition_variable changed_;    // samples written or withdrawn, a segment done, the end
  std::vector<SampleStretch> written_; // in order, apart
  const float* origin_ = nullptr;      // where the written samples' sample 0 is
  std::optional<std::span<const float>> whole_;
  std::size_t segments_ = 0; // once whole
  std::vector<bool> taken_;
  std::vector<std::vector<FrameFeatures>> parts_;
  std::size_t done_ = 0;
  std::size_t in_flight_ = 0;
  std::uint64_t generation_ = 0; // raised by each withdrawal
  std::exception_ptr failure_;
  bool closing_ = false;
  std::vector<std::jthread> helpers_;
};

// The window's scan: a SegmentScan beside the decode of default_piece_rule().
std::unique_ptr<ProposalScan> start_segment_scan(const std::atomic<bool>& stop);

// propose_ranges(samples, SR) by a SegmentScan on `threads` threads (the machine's cores when
// 0) once the samples are whole. Blocks until done.
std::optional<std::vector<Proposal>> find_proposals_in_parallel(std::span<const float> samples,
                                                                const std::atomic<bool>& stop,
                                                                unsigned threads = 0,
                                                                double segment_seconds = 30.0);

} // namespace silences
