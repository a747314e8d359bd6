#pragma once

#include "core/help/instruction_help.h"

class QLabel;

namespace margrove {

// Shows the three help captions in their labels: the information and the
// name as plain text, the structure with the parameter under the caret in
// bold (the caption still reads as the structure text, blanks included).
void showHelpCaptions(const HelpCaptions& captions, QLabel* information, QLabel* structure,
                      QLabel* name);

} // namespace margrove
