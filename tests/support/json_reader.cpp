/*
 * Turns JSON text into a tree of JsonValue by recursive descent. parseJson hands the text to a
 * Reader, whose next() picks the kind of value from its first character and calls itself for array
 * items and object members. The methods share one position, pos_, and each leaves it just past
 * what it consumed. Text that breaks a rule checked here ends the parse through fail(), which
 * throws with the byte offset reached.
 */
#include "support/json_reader.h"

#include "core/base/utf8.h"

#include <cstdlib>

namespace margrove::testing {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    JsonValue document() {
        JsonValue value = next();
        skipBlanks();
        // Only blanks may follow the value: "1 2" stops with pos_ at 2, short of the size 3, and
        // fails.
        if (pos_ != text_.size())
            fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON at " + std::to_string(pos_) + ": " + what);
    }
    void skipBlanks() {
        while (pos_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos)
            ++pos_;
    }
    // Leaves pos_ on the character it returns, so callers can step over it with a plain ++pos_.
    char peek() {
        skipBlanks();
        if (pos_ >= text_.size())
            fail("unexpected end");
        return text_[pos_];
    }
    void expect(char c) {
        if (peek() != c)
            fail(std::string("expected ") + c);
        ++pos_;
    }
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    JsonValue next() {
        JsonValue value;
        const char c = peek();
        if (c == '{') {
            value.kind = JsonValue::Kind::Object;
            ++pos_;
            if (peek() == '}') {
                ++pos_;
                return value;
            }
            // A comma demands another member, so {"a":1,} fails at the brace, where string()
            // expects a quote.
            do {
                // names and items grow in step: names[i] belongs to items[i], and a repeated name
                // keeps both entries.
                value.names.push_back(utf16ToUtf8(string().text));
                expect(':');
                value.items.push_back(next());
            } while (peek() == ',' && ++pos_);
            expect('}');
        } else if (c == '[') {
            value.kind = JsonValue::Kind::Array;
            ++pos_;
            if (peek() == ']') {
                ++pos_;
                return value;
            }
            do {
                value.items.push_back(next());
            } while (peek() == ',' && ++pos_);
            expect(']');
        } else if (c == '"') {
            value = string();
        } else if (literal("true") || literal("false")) {
            value.kind = JsonValue::Kind::Boolean;
        } else if (literal("null")) {
            value.kind = JsonValue::Kind::Null;
        } else {
            value.kind = JsonValue::Kind::Number;
            const char* start = text_.data() + pos_;
            char* end = nullptr;
            // end marks where the number stopped: for "12.5," it lies 4 bytes on, leaving pos_ at
            // the comma.
            value.number = std::strtod(start, &end);
            if (end == start)
                fail("not a value");
            pos_ += static_cast<std::size_t>(end - start);
        }
        return value;
    }

    JsonValue string() {
        expect('"');
        JsonValue value;
        value.kind = JsonValue::Kind::String;
        // Reads text_ directly instead of through peek(), which would drop blanks that belong to
        // the string.
        while (true) {
            if (pos_ >= text_.size())
                fail("unterminated string");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return value;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                fail("raw control character in a string");
            if (c != '\\') {
                auto codePoint = decodeUtf8(text_, pos_);
                if (!codePoint)
                    fail("invalid UTF-8");
                appendUtf16(value.text, *codePoint);
                continue;
            }
            // A backslash that ends the text gives '\0' here, which falls to the default case and
            // fails.
            const char escape = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
            pos_ += 2;
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                value.text += static_cast<char16_t>(escape);
                break;
            case 'b':
                value.text += u'\b';
                break;
            case 'f':
                value.text += u'\f';
                break;
            case 'n':
                value.text += u'\n';
                break;
            case 'r':
                value.text += u'\r';
                break;
            case 't':
                value.text += u'\t';
                break;
            case 'u':
                value.text += static_cast<char16_t>(
                    std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16));
                pos_ += 4;
                break;
            default:
                fail("bad escape");
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

JsonValue parseJson(std::string_view text) {
    return Reader(text).document();
}

} // namespace margrove::testing
