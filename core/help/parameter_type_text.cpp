#include "help/parameter_type_text.h"

#include "reflists/parameter_types.h"

namespace margrove {

std::string_view parameterTypeText(ParameterTypeCode code) {
    return parameterType(code).text;
}

} // namespace margrove
