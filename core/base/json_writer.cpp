/*
 * Streams JSON as the calls arrive, holding only a stack of open levels and a flag for a key that
 * awaits its value. Values, keys and opening brackets go through beforeValue first, which writes
 * the separator and indent they need. The caller pairs each begin with its end and follows each
 * key with one value.
 */
#include "core/base/json_writer.h"

#include "core/base/utf8.h"

#include <cstdio>

namespace margrove {

std::string jsonString(std::u16string_view text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // The cases continue the for loop, so only units without a short escape reach the code
        // below.
        switch (unit) {
        case '"':
            json += "\\\"";
            continue;
        case '\\':
            json += "\\\\";
            continue;
        case '\b':
            json += "\\b";
            continue;
        case '\f':
            json += "\\f";
            continue;
        case '\n':
            json += "\\n";
            continue;
        case '\r':
            json += "\\r";
            continue;
        case '\t':
            json += "\\t";
            continue;
        default:
            break;
        }
        // D83D DE00 is joined into U+1F600, and the extra ++i skips the second unit.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(json, combineSurrogates(unit, text[++i]));
        } else if (unit < 0x20 || isHighSurrogate(unit) || isLowSurrogate(unit)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
            json += escape;
        } else {
            appendUtf8(json, unit);
        }
    }
    return json + "\"";
}

void JsonWriter::newLine() {
    out_ << '\n' << std::string(levels_.size() * 2, ' ');
}

void JsonWriter::beforeValue() {
    // The key has already written the comma and indent, so its value follows on the same line.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty())
        return;
    Level& level = levels_.back();
    if (!level.empty)
        out_ << (level.inline_ ? ", " : ",");
    if (!level.inline_)
        newLine();
    level.empty = false;
}

void JsonWriter::close(char bracket) {
    // Popped before newLine, so that the bracket is indented like the line that opened the level;
    // an empty level closes at once, as "{}".
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.inline_ && !level.empty)
        newLine();
    out_ << bracket;
}

void JsonWriter::beginObject() {
    beforeValue();
    out_ << '{';
    // Pushed only now, since beforeValue must still see the parent level.
    levels_.push_back(Level{});
}

void JsonWriter::endObject() {
    close('}');
}

void JsonWriter::beginArray(Layout layout) {
    beforeValue();
    out_ << '[';
    // Everything inside an inline array stays on its line.
    const bool inline_ = layout == Layout::Inline || (!levels_.empty() && levels_.back().inline_);
    levels_.push_back(Level{inline_, true});
}

void JsonWriter::endArray() {
    close(']');
}

void JsonWriter::key(std::u16string_view name) {
    beforeValue();
    out_ << jsonString(name) << ": ";
    afterKey_ = true;
}

void JsonWriter::value(std::u16string_view text) {
    beforeValue();
    out_ << jsonString(text);
}

void JsonWriter::value(long long number) {
    beforeValue();
    out_ << number;
}

void JsonWriter::finish() {
    out_ << '\n';
}

} // namespace margrove
