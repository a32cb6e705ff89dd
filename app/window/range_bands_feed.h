#pragma once

#include "ranges/range_list.h"

namespace silences {

class WaveformCanvas;

// Keeps the waveform's grey bands in step with a range list: each change of the list changes
// the bands of its rows in one repaint, and `show_all` hands over every row's band at
// once (after an act's file was read, or after the waveform was cleared). UI thread only; the
// list and the waveform must outlive the feed.
class RangeBandsFeed final : private RangeListObserver {
public:
  RangeBandsFeed(RangeList& list, WaveformCanvas& waveform);
  ~RangeBandsFeed();
  RangeBandsFeed(const RangeBandsFeed&) = delete;
  RangeBandsFeed& operator=(const RangeBandsFeed&) = delete;

  void show_all();

private:
  void before_change(const RangeListChange&) override {}
  void after_change(const RangeListChange& change) override;

  RangeList& _list;
  WaveformCanvas& _waveform;
};

} // namespace silences
