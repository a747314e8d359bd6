#pragma once

#include <functional>
#include <string>

namespace margrove {

// Runs action; an error that leaves it is first handed, as its text, to
// onFailure and then goes on to the caller as it was.
void noteFailure(const std::function<void()>& action,
                 const std::function<void(const std::string& text)>& onFailure);

} // namespace margrove
