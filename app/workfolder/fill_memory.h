#pragma once

#include "media/muted_copy.h"

namespace silences {

// The fill of the ranges chosen last in the generation row, kept in the user's settings
// (QSettings of the application's organisation and name); RangeFill::Silence until one is
// chosen. Needs the QCoreApplication; UI thread.
RangeFill remembered_range_fill();
void remember_range_fill(RangeFill fill);

} // namespace silences
