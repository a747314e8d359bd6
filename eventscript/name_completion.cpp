#include "eventscript/name_completion.h"

#include <algorithm>

namespace margrove {

NameCompletion completeName(const InstructionSet& instructions,
                            std::u16string_view lineBeforeCaret) {
    NameCompletion completion;
    completion.typedStart =
        std::min(lineBeforeCaret.find_first_not_of(u" \t"), lineBeforeCaret.size());
    // A decodable name holds none of the text form's syntax, so a caret past
    // "(" or in a directive finds nothing.
    completion.opcodes =
        instructions.decodableNamesStartingWith(lineBeforeCaret.substr(completion.typedStart));
    return completion;
}

} // namespace margrove
