#include "app/window/range_bands_feed.h"

#include "waveform/waveform_canvas.h"

#include <span>

namespace silences {

RangeBandsFeed::RangeBandsFeed(RangeList& list, WaveformCanvas& waveform)
    : _list(list), _waveform(waveform) {
  _list.add_observer(this);
}

RangeBandsFeed::~RangeBandsFeed() {
  _list.remove_observer(this);
}

void RangeBandsFeed::show_all() {
  _waveform.set_silence_rows(_list.regions());
}

void RangeBandsFeed::after_change(const RangeListChange& change) {
  switch (change.kind) {
  case RangeListChange::Kind::Reset:
    show_all();
    break;
  case RangeListChange::Kind::Inserted:
    _waveform.insert_silences(change.first,
                              std::span(_list.regions()).subspan(change.first, change.count));
    break;
  case RangeListChange::Kind::Removed:
    _waveform.remove_silences(change.first, change.count);
    break;
  case RangeListChange::Kind::Replaced:
    for (std::size_t row = change.first; row < change.first + change.count; ++row) {
      _waveform.replace_silence(row, _list.region(row));
    }
    break;
  }
}

} // namespace silences
