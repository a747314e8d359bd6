#include "core/events/current_event_file.h"

namespace margrove {

std::string CurrentEventFile;

} // namespace margrove
