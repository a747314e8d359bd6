#include "core/app/failure_note.h"

#include <exception>

namespace margrove {

void noteFailure(const std::function<void()>& action,
                 const std::function<void(const std::string& text)>& onFailure) {
    try {
        action();
    } catch (const std::exception& error) {
        onFailure(error.what());
        throw;
    }
}

} // namespace margrove
