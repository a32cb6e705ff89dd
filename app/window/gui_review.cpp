#include "app/gui.h"
#include "app/rules/pointer_rules.h"
#include "app/rules/transport_rules.h"
#include "app/window/proposal_layer.h"
#include "detect/quiet_edges.h"
#include "ranges/files/path_text.h"
#include "ranges/overlap.h"
#include "ranges/ranges_file.h"
#include "ranges/review_file.h"
#include "ranges/time_text.h"
#include "waveform/view_window.h"
#include "waveform/waveform_canvas.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <functional>
#include <utility>

namespace silences {
namespace {

// A quiet point never makes a range shorter than a millisecond.
constexpr double kShortestRange = 0.001;

// One decision of the review; the window applies it both ways.
class ReviewCommand : public QUndoCommand {
public:
  using Apply = std::function<void(const ReviewDecision& decision, bool forward)>;
  ReviewCommand(Apply apply, ReviewDecision decision, const QString& text)
      : QUndoCommand(text), apply_(std::move(apply)), decision_(std::move(decision)) {}
  void redo() override { apply_(decision_, true); }
  void undo() override { apply_(decision_, false); }

private:
  Apply apply_;
  ReviewDecision decision_;
};

// "Ajouter {n} plages proposées ?" answered "Ajouter".
bool confirm_accept_all(QWidget* parent, std::size_t count) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Tout accepter"),
                  count == 1 ? QStringLiteral("Ajouter 1 plage proposée ?")
                             : QStringLiteral("Ajouter %1 plages proposées ?").arg(count),
                  QMessageBox::NoButton, parent);
  QPushButton* add = box.addButton(QStringLiteral("Ajouter"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
  box.setDefaultButton(add);
  box.exec();
  return box.clickedButton() == add;
}

} // namespace

std::optional<Proposal> App::_current_proposal() const {
  if (const std::optional<std::size_t> index = _review.current(_ranges.regions())) {
    return _review.proposals()[*index];
  }
  return std::nullopt;
}

void App::_start_review() {
  _proposals_found = false;
  _rejections_read = false;
  _review_file_unread = false;
  _review_from_first = false;
  _review.reset({}, {});
  _show_review();
}

void App::_on_proposals_found(std::vector<Proposal> proposals) {
  _review.set_proposals(std::move(proposals));
  _proposals_found = true;
  _begin_review();
}

void App::_on_rejections_read(RejectionsRead rejections) {
  if (rejections.error) {
    _log("❌ Propositions rejetées illisibles (./json/" +
             utf8_of(review_file_path(WORK_DIR, acte_var()).filename()) +
             ") : " + *rejections.error,
         "err");
  }
  _review_file_unread = rejections.error.has_value();
  _review.set_rejections(std::move(rejections.rejections));
  _rejections_read = true;
  _begin_review();
}

void App::_begin_review() {
  if (_review_ready() && std::exchange(_review_from_first, false)) {
    _review.go_next(_ranges.regions(), 0.0);
    _present_current_proposal();
    return;
  }
  _show_review();
}

void App::_save_review(const std::string& act) {
  if (!_review_ready() || !_review.rejections_changed()) {
    return;
  }
  const std::filesystem::path file = review_file_path(WORK_DIR, act);
  try {
    // A file that never read is kept, not replaced by what was never in it.
    if (_review_file_unread) {
      if (const auto kept = keep_ranges_file_aside(file, kUnreadAsideSuffix)) {
        _log("Ancien fichier conservé : ./json/" + utf8_of(kept->filename()));
      }
      _review_file_unread = false;
    }
    write_review_file(file, _review.rejections());
    _review.mark_saved();
  } catch (const std::runtime_error& error) {
    _log("❌ Propositions rejetées non sauvegardées : " + std::string(error.what()), "err");
  }
}

void App::_next_proposal() {
  if (!_review_ready()) {
    return;
  }
  if (_review.past_last()) {
    _review_next_act();
    return;
  }
  _review.go_next(_ranges.regions(), _get_play_position().value_or(0.0));
  _present_current_proposal();
}

void App::_previous_proposal() {
  if (!_review_ready()) {
    return;
  }
  _review.go_previous(_ranges.regions(), _get_play_position().value_or(0.0));
  _present_current_proposal();
}

void App::_make_proposal_current(std::optional<std::size_t> index) {
  if (index && *index >= _review.proposals().size()) {
    return;
  }
  _review.set_current(index);
  _show_review();
}

void App::_on_proposal_pressed(std::size_t shown) {
  const std::vector<std::size_t> indices = _review.shown_indices(_ranges.regions());
  if (_review_ready() && shown < indices.size()) {
    _make_proposal_current(indices[shown]);
  }
}

void App::_present_current_proposal() {
  _show_review();
  const std::optional<Proposal> proposal = _current_proposal();
  if (!proposal || !_audio_ready()) {
    return;
  }
  const auto [start, end] = range_fit_view(proposal->start, proposal->end, _audio_duration);
  waveform->set_view(start, end);
  _listen(proposal->start, proposal->end, kProposalListenMargin);
}

void App::_review_next_act() {
  const int here = acte_combo->currentIndex();
  const int count = acte_combo->count();
  for (int step = 1; step < count; ++step) {
    const int index = (here + step) % count;
    const auto left = _proposals_left.find(acte_combo->itemText(index).toStdString());
    if (left != _proposals_left.end() && left->second == 0) {
      continue; // that act was seen with nothing left to review
    }
    _on_act_chosen(index);
    _review_from_first = acte_combo->currentIndex() == index;
    return;
  }
}

void App::_accept_proposal() {
  const std::optional<std::size_t> index = _review.current(_ranges.regions());
  if (!index || !_audio_ready() || _ranges_reading) {
    return;
  }
  const Proposal& proposal = _review.proposals()[*index];
  const std::string line =
      _quiet_line(rounded_range_line(proposal.start, proposal.end), true, true);
  std::optional<RangeEdit> edit = _range_addition(*region_of_line(line), line);
  if (!edit) {
    return; // "Annuler" in the overlap dialog
  }
  // The next one is the first shown after this one once the range is in the list.
  RangeList after(_ranges.lines());
  after.apply(*edit, true);
  const std::optional<std::size_t> next = _review.next(after.regions(), 0.0);
  _decide({{std::move(*edit)}, std::nullopt, index, next},
          QStringLiteral("Accepter la proposition"));
  listbox->setCurrentIndex(listbox->model()->index(static_cast<int>(_ranges.size()) - 1, 0));
  _present_current_proposal();
}

void App::_reject_proposal() {
  const std::optional<std::size_t> index = _review.current(_ranges.regions());
  if (!index) {
    return;
  }
  const std::optional<std::size_t> next = _review.next(_ranges.regions(), 0.0);
  _decide({{}, index, index, next}, QStringLiteral("Rejeter la proposition"));
  _present_current_proposal();
}

void App::_accept_all_proposals() {
  if (!_audio_ready() || _ranges_reading) {
    return;
  }
  const std::vector<std::size_t> shown = _review.shown_indices(_ranges.regions());
  if (shown.empty() || !confirm_accept_all(this, shown.size())) {
    return;
  }
  // Each proposal is added to the list that the earlier ones left, merged with what it overlaps.
  RangeList scratch(_ranges.lines());
  std::vector<RangeEdit> edits;
  for (const std::size_t index : shown) {
    const Proposal& proposal = _review.proposals()[index];
    const std::string line =
        _quiet_line(rounded_range_line(proposal.start, proposal.end), true, true);
    const Region range = *region_of_line(line);
    const std::vector<OverlapRecord> overlaps = find_overlaps(scratch, range.first, range.second);
    RangeEdit edit = overlaps.empty()
                         ? RangeEdit{{}, line}
                         : overlap_edit(scratch, range, line, overlaps, OverlapChoice::Extend);
    scratch.apply(edit, true);
    edits.push_back(std::move(edit));
  }
  _decide({std::move(edits), std::nullopt, _review.current(_ranges.regions()), std::nullopt},
          QStringLiteral("Tout accepter"));
}

void App::_decide(ReviewDecision decision, const QString& text) {
  const auto apply = [this](const ReviewDecision& step, bool forward) {
    _apply_review_decision(step, forward);
  };
  _undo_stack->push(new ReviewCommand(apply, std::move(decision), text)); // runs redo() at once
}

void App::_apply_review_decision(const ReviewDecision& decision, bool forward) {
  // The review is shown once, after all the edits ("Tout accepter" makes one per proposal).
  _deciding = true;
  if (forward) {
    for (const RangeEdit& edit : decision.edits) {
      _ranges.apply(edit, true);
    }
    if (decision.rejected) {
      _review.reject(*decision.rejected);
    }
    _review.set_current(decision.current_after);
  } else {
    for (auto edit = decision.edits.rbegin(); edit != decision.edits.rend(); ++edit) {
      _ranges.apply(*edit, false);
    }
    if (decision.rejected) {
      _review.unreject(*decision.rejected);
    }
    _review.set_current(decision.current_before);
  }
  _deciding = false;
  _on_ranges_changed(); // also when only the rejections changed
}

void App::_show_review() {
  if (_deciding) {
    return;
  }
  const ProposalReview::Place place = _review.place(_ranges.regions());
  const bool editable = _audio_ready() && !_ranges_reading;
  btn_accept_proposal->setEnabled(editable && place.rank > 0);
  btn_reject_proposal->setEnabled(place.rank > 0);
  btn_accept_all_proposals->setEnabled(editable && place.count > 0);
  if (!_review_ready()) {
    return; // the strip waits for both the proposals and the rejections
  }
  _proposals_left[acte_var()] = place.count;
  // The strip shows what the layer's own rule leaves of the proposals not rejected: those shown
  // here, in the same order, so the current one's rank is its place there.
  _proposal_layer->set_proposals(_review.unrejected());
  _proposal_layer->set_current(place.rank > 0 ? std::optional(place.rank - 1) : std::nullopt);
}

std::string App::_quiet_line(const std::string& line, bool start_edge, bool end_edge) const {
  const std::optional<Region> region = region_of_line(line);
  const auto texts = split_range_line(line);
  if (!region || !texts) {
    return line;
  }
  const Region quiet = _quiet_region(*region, start_edge, end_edge);
  const auto text_of = [](double seconds) {
    return format_milliseconds(nearest_millisecond(seconds));
  };
  // An edge that the quiet point did not move keeps its text to the millisecond.
  return make_range_line(quiet.first == region->first ? texts->first : text_of(quiet.first),
                         quiet.second == region->second ? texts->second : text_of(quiet.second));
}

Region App::_quiet_region(Region region, bool start_edge, bool end_edge) const {
  if (!_audio_ready() || QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier)) {
    return region;
  }
  const std::span<const float> samples = _audio_data->samples();
  if (start_edge && end_edge) {
    return quiet_range(samples, SR, region.first, region.second);
  }
  Region moved = region;
  if (start_edge) {
    moved.first = quiet_edge(samples, SR, region.first, EdgeSide::Start);
  }
  if (end_edge) {
    moved.second = quiet_edge(samples, SR, region.second, EdgeSide::End);
  }
  return moved.second - moved.first >= kShortestRange ? moved : region;
}

} // namespace silences
