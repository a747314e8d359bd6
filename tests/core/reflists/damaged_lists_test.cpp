// Every list file cut at every length up to 64 bytes, and every list file
// made of random bytes of each such length: the load never fails on content,
// and every table holds what the list formats give for the bytes of its file.

#include "core/reflists/list_files.h"
#include "core/reflists/reference_tables.h"
#include "support/temp_folder.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr std::size_t LongestCut = 64;

std::string numbered(const char* prefix, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += prefix + std::to_string(i) + '\0';
    return out;
}

// A whole set of list files, each longer than the longest cut.
std::array<std::string, 7> wholeFiles() {
    std::string font;
    for (char16_t unit : std::u16string(u"Ab\0\0\xE9\xD800z\0\x3042\0", 10) +
                             u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" + u'\0') {
        font += static_cast<char>(unit & 0xFF);
        font += static_cast<char>(unit >> 8);
    }
    std::string format(4096, '\0');
    for (std::size_t k = 0; k < format.size(); ++k)
        format[k] = static_cast<char>(k * 7 % 256);
    return {font,
            numbered("Description ", 20),
            std::string("Message\0Speaker\0\0\0", 18) + numbered("P", 40),
            numbered("Which one ", 20),
            std::string("DisplayMessage\0UnitAnim\0\0ChangeMap\0", 35) + numbered("N", 20),
            format,
            numbered("Event ", 40)};
}

// What the formats give for a file's bytes, written out plainly: entry k is
// the k-th run of units between terminators; a last run that the file's end
// cuts counts too; entries after the last run are empty; a last odd byte is
// the low byte of a unit.
template <typename Text>
std::vector<Text> splitAtTerminators(const Text& units, std::size_t count) {
    std::vector<Text> entries(count);
    std::size_t k = 0;
    Text run;
    for (const auto unit : units) {
        if (unit != 0) {
            run += unit;
            continue;
        }
        if (k < count)
            entries[k] = run;
        ++k;
        run.clear();
    }
    if (!run.empty() && k < count)
        entries[k] = run;
    return entries;
}

std::vector<std::string> byteEntries(std::string_view bytes, std::size_t count) {
    return splitAtTerminators(std::string(bytes), count);
}

std::vector<std::u16string> wideEntries(std::string_view bytes, std::size_t count) {
    std::u16string units;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const unsigned low = static_cast<unsigned char>(bytes[i]);
        const unsigned high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        units += static_cast<char16_t>(low | high << 8);
    }
    return splitAtTerminators(units, count);
}

template <typename Table, typename Entries>
void expectTable(const Table& table, const Entries& expected, const char* name) {
    for (std::size_t k = 0; k < table.size(); ++k)
        ASSERT_EQ(table[k], k < expected.size() ? expected[k] : typename Table::value_type{})
            << name << " entry " << k;
}

void expectTablesOf(const std::array<std::string, 7>& files, const ReferenceTableSet& tables) {
    expectTable(tables.FontTable, wideEntries(files[0], FontEntriesLoaded), "font");
    expectTable(tables.InstructionDescriptions, byteEntries(files[1], OpcodeCount), "descriptions");
    expectTable(tables.ParameterNames.slots, byteEntries(files[2], 4096), "parameters");
    expectTable(tables.ParameterDescriptions.slots, byteEntries(files[3], 4096), "information");
    expectTable(tables.InstructionNames, byteEntries(files[4], OpcodeCount), "instructions");
    for (std::size_t k = 0; k < 4096; ++k)
        ASSERT_EQ(tables.ParameterTypes.slots[k],
                  k < files[5].size() ? static_cast<std::uint8_t>(files[5][k]) : 0)
            << "format entry " << k;
    expectTable(tables.EventNames, byteEntries(files[6], EventNamesLoaded), "events");
}

enum class Damage { Cut, Random };

struct DamageCase {
    std::size_t step;
    Damage damage;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << listFiles()[c.step].path << (c.damage == Damage::Cut ? ", cut" : ", random bytes");
}

class DamagedList : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedList, LoadsWhatTheFormatGivesAtEveryLength) {
    const auto [step, damage] = GetParam();
    const std::array<std::string, 7> whole = wholeFiles();
    TempFolder folder;
    for (std::size_t i = 0; i < whole.size(); ++i)
        folder.write(listFiles()[i].path, whole[i]);

    std::mt19937 random(static_cast<unsigned>(step));
    const auto empty = std::make_unique<ReferenceTableSet>();
    auto tables = std::make_unique<ReferenceTableSet>();
    for (std::size_t length = 0; length <= LongestCut; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::array<std::string, 7> files = whole;
        if (damage == Damage::Cut) {
            files[step].resize(length);
        } else {
            // Zeros often enough to make many short entries.
            files[step].clear();
            for (std::size_t i = 0; i < length; ++i)
                files[step] += random() % 4 == 0 ? '\0' : static_cast<char>(random());
        }
        folder.write(listFiles()[step].path, files[step]);

        *tables = *empty;
        ASSERT_NO_THROW(loadReferenceTables(folder.path(), *tables));
        expectTablesOf(files, *tables);
    }
}

std::vector<DamageCase> everyListFile() {
    std::vector<DamageCase> cases;
    for (std::size_t step = 0; step < listFiles().size(); ++step)
        for (Damage damage : {Damage::Cut, Damage::Random})
            cases.push_back({step, damage});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedList, ::testing::ValuesIn(everyListFile()),
                         [](const auto& info) {
                             const std::string file =
                                 fs::path(listFiles()[info.param.step].path).stem().string();
                             return file + (info.param.damage == Damage::Cut ? "_cut" : "_random");
                         });

} // namespace
} // namespace margrove
