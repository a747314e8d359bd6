#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace margrove {

// A JSON string holding UTF-16 text: pairs become UTF-8 characters, a lone
// surrogate a \uXXXX escape; quotes, backslashes and control characters are
// escaped.
std::string jsonString(std::u16string_view text);

// Writes one JSON value, indented by two blanks a level. An array that is
// opened inline stays on one line.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void beginObject();
    void endObject();
    enum class Layout { Lines, Inline };
    void beginArray(Layout layout = Layout::Lines);
    void endArray();

    // The name of the next member of the open object.
    void key(std::u16string_view name);
    void value(std::u16string_view text);
    void value(long long number);

    // Ends the output with a line break once the outermost value is closed.
    void finish();

private:
    struct Level {
        bool inline_ = false;
        bool empty = true;
    };
    void beforeValue();
    void close(char bracket);
    void newLine();

    std::ostream& out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

} // namespace margrove
