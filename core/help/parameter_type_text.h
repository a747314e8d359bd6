#pragma once

#include "core/reflists/reference_tables.h"

#include <string_view>

namespace margrove {

// How the help shows a parameter's type code; codes above 9 read as code 2.
std::string_view parameterTypeText(ParameterTypeCode code);

} // namespace margrove
