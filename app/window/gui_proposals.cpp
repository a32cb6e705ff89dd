#include "app/gui.h"
#include "app/window/proposal_layer.h"

#include <QLabel>
#include <QStatusBar>

namespace silences {

void App::_build_proposal_layer() {
  auto* status = new QLabel(this);
  status->setObjectName(QStringLiteral("proposals_status"));
  statusBar()->addPermanentWidget(status);
  _proposal_layer = std::make_unique<ProposalLayer>(_ranges, *waveform, *status);
}

std::vector<Proposal> App::_shown_proposals() const {
  return _proposal_layer->shown();
}

} // namespace silences
