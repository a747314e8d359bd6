#include "core/help/parameter_type_text.h"

#include "core/reflists/parameter_types.h"

namespace margrove {

std::string_view parameterTypeText(ParameterTypeCode code) {
    return parameterType(code).text;
}

} // namespace margrove
