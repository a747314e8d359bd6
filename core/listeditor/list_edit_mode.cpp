/*
 * Defines the single shared list edit code, which starts at the event names.
 */
#include "core/listeditor/list_edit_mode.h"

namespace margrove {

std::uint8_t ListEditMode = 0;

} // namespace margrove
