// The code page conversions: every single-byte page carries any bytes there
// and back unchanged; no page fails on arbitrary UTF-16, lone surrogates
// included, nor a double-byte page on arbitrary bytes.

#include "core/platform/ansi_code_page.h"
#include "fuzzers/fuzz_support.h"

#include <memory>
#include <vector>

using namespace margrove;
using margrove::fuzzing::require;

namespace {

struct Pages {
    std::vector<std::unique_ptr<AnsiCodePage>> singleByte;
    std::vector<std::unique_ptr<AnsiCodePage>> doubleByte;
};

const Pages& pages() {
    static const Pages all = [] {
        Pages made;
        for (int number : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258})
            made.singleByte.push_back(AnsiCodePage::create(number));
        for (int number : {932, 936, 949, 950})
            made.doubleByte.push_back(AnsiCodePage::create(number));
        return made;
    }();
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);

    for (const auto& page : pages().singleByte) {
        const std::u16string wide = page->toWide(bytes);
        require(wide.size() == bytes.size(), "one character per byte");
        require(page->toAnsi(wide) == bytes, "every byte survives the round trip");
        const std::string narrow = page->toAnsi(units);
        require(narrow.size() == units.size(), "one byte per UTF-16 unit");
        for (std::size_t i = 0; i < units.size(); ++i)
            require(units[i] >= 0x80 || narrow[i] == static_cast<char>(units[i]),
                    "ASCII stays ASCII");
    }
    for (const auto& page : pages().doubleByte) {
        const std::u16string wide = page->toWide(bytes);
        require(wide.size() <= bytes.size(), "at most one character per byte");
        page->toAnsi(wide);
        const std::string narrow = page->toAnsi(units);
        require(narrow.size() <= 2 * units.size(), "at most two bytes per UTF-16 unit");
    }
    return 0;
}
