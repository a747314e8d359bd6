#include "tools/lsp/lsp_message_parts.h"

#include <cmath>

namespace margrove::tools {

namespace {

using nlohmann::json;

// Keeps the text of the number that the top-level "id" member holds.
class IdNumberText : public nlohmann::json_sax<json> {
public:
    std::optional<std::string> text;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t& written) override {
        if (atId())
            text = written;
        else
            value();
        return true;
    }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t& name) override {
        idKey_ = depth_ == 1 && name == "id";
        return true;
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool atId() const { return depth_ == 1 && idKey_; }
    // A later "id" member replaces an earlier one, as the parser's object does.
    bool value() {
        if (atId())
            text.reset();
        return true;
    }
    bool enter() {
        value();
        ++depth_;
        return true;
    }
    bool leave() {
        --depth_;
        return true;
    }

    std::size_t depth_ = 0;
    bool idKey_ = false;
};

} // namespace

std::optional<std::string> floatingIdText(std::string_view body) {
    IdNumberText reader;
    json::sax_parse(body, &reader);
    return reader.text;
}

std::uint64_t positionCoordinate(const json& value, bool& clamped) {
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        if (number >= 0)
            return static_cast<std::uint64_t>(number);
        clamped = true;
        return 0;
    }
    if (!value.is_number_float())
        throw MalformedParams("a position's line or character is no number");
    // Checked before any conversion: one of a value out of range is undefined.
    const double number = value.get<double>();
    if (std::floor(number) != number)
        throw MalformedParams("a position's line or character is a fraction");
    if (number < 0) {
        clamped = true;
        return 0;
    }
    if (number >= 18446744073709551616.0)
        throw MalformedParams("a position's line or character is 2^64 or more");
    return static_cast<std::uint64_t>(number);
}

} // namespace margrove::tools
