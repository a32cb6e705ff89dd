#pragma once

#include "detect/proposals.h"
#include "ranges/range_list.h"

#include <cstddef>
#include <optional>
#include <vector>

class QLabel;

namespace silences {

class WaveformCanvas;

// Keeps the waveform's proposals strip and the status bar's "Propositions : …" in step with
// the act's proposals and its range list: a proposal that the ranges cover leaves the strip as
// the range is made, and comes back when the range goes. Until the act's proposals are known
// the strip is empty and the status line hidden. UI thread only; the list, the waveform and the
// label must outlive the layer.
class ProposalLayer final : private RangeListObserver {
public:
  ProposalLayer(RangeList& list, WaveformCanvas& waveform, QLabel& status);
  ~ProposalLayer();
  ProposalLayer(const ProposalLayer&) = delete;
  ProposalLayer& operator=(const ProposalLayer&) = delete;

  // The act's proposals once they are found or read from the cache; no value while they are
  // not known (a new act, a load that ended without them).
  void set_proposals(std::optional<std::vector<Proposal>> proposals);
  bool known() const { return _proposals.has_value(); }
  // Whether the strip is drawn; the proposals and the status line stay as they are.
  void set_visible(bool visible);
  // The proposal under review, an index into shown(); no value for none.
  void set_current(std::optional<std::size_t> index);
  // Hands the strip to the waveform again, as after the waveform was cleared.
  void show_all();

  // In the strip, in time order: those that no range covers.
  const std::vector<Proposal>& shown() const { return _shown; }

private:
  void before_change(const RangeListChange&) override {}
  void after_change(const RangeListChange&) override;
  void _update();
  void _show_status();

  RangeList& _list;
  WaveformCanvas& _waveform;
  QLabel& _status;
  std::optional<std::vector<Proposal>> _proposals;
  std::vector<Proposal> _shown;
  std::optional<std::size_t> _current;
  bool _visible = true;
};

} // namespace silences
