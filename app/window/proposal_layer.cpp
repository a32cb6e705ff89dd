#include "app/window/proposal_layer.h"

#include "app/rules/proposal_rules.h"
#include "waveform/waveform_canvas.h"

#include <QLabel>

namespace silences {

ProposalLayer::ProposalLayer(RangeList& list, WaveformCanvas& waveform, QLabel& status)
    : _list(list), _waveform(waveform), _status(status) {
  _list.add_observer(this);
  _status.hide();
}

ProposalLayer::~ProposalLayer() {
  _list.remove_observer(this);
}

void ProposalLayer::set_proposals(std::optional<std::vector<Proposal>> proposals) {
  _proposals = std::move(proposals);
  _current.reset();
  _update();
}

void ProposalLayer::set_visible(bool visible) {
  _visible = visible;
  show_all();
}

void ProposalLayer::set_current(std::optional<std::size_t> index) {
  _current = index && *index < _shown.size() ? index : std::nullopt;
  _show_status();
  show_all();
}

void ProposalLayer::show_all() {
  if (_visible) {
    _waveform.set_proposals(_shown, _current);
  } else {
    _waveform.set_proposals({}, std::nullopt);
  }
}

void ProposalLayer::after_change(const RangeListChange&) {
  if (_proposals) {
    _update();
  }
}

void ProposalLayer::_update() {
  _shown = _proposals ? uncovered_proposals(*_proposals, _list.regions()) : std::vector<Proposal>{};
  if (_current && *_current >= _shown.size()) {
    _current.reset();
  }
  _status.setVisible(_proposals.has_value());
  _show_status();
  show_all();
}

void ProposalLayer::_show_status() {
  const std::optional<std::size_t> rank = _current ? std::optional(*_current + 1) : std::nullopt;
  _status.setText(QString::fromStdString(proposals_status_text(_shown.size(), rank)));
}

} // namespace silences
