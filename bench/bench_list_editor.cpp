#include "core/listeditor/list_edit_mode.h"
#include "core/reflists/reference_tables.h"
#include "core/settings/editor_settings.h"
#include "editor/listeditor/lists.h"

#include <QPixmap>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// Fills the process-wide tables as full as the list files make them, with
// texts of a typical length, for the PSX; puts back what they held when it goes.
class LoadedPsxLists {
public:
    LoadedPsxLists()
        : saved_(std::make_unique<margrove::ReferenceTableSet>(margrove::ReferenceTables)),
          savedIsPSP_(margrove::EditorSettings.IsPSP) {
        using namespace margrove;
        EditorSettings.IsPSP = false;
        for (std::size_t e = 0; e < EventNamesLoaded; ++e)
            ReferenceTables.EventNames[e] = numbered("Event name number ", e);
        for (std::size_t o = 0; o < OpcodeCount; ++o) {
            ReferenceTables.InstructionNames[o] = numbered("Instruction", o);
            ReferenceTables.InstructionDescriptions[o] = numbered("What this instruction does ", o);
            for (std::size_t p = 0; p < ParameterSlots; ++p) {
                ReferenceTables.ParameterNames(o, p) = numbered("Param", p);
                ReferenceTables.ParameterDescriptions(o, p) =
                    numbered("What this parameter means ", p);
                ReferenceTables.ParameterTypes(o, p) = static_cast<ParameterTypeCode>(p % 10);
            }
        }
    }
    ~LoadedPsxLists() {
        margrove::ReferenceTables = *saved_;
        margrove::EditorSettings.IsPSP = savedIsPSP_;
    }
    LoadedPsxLists(const LoadedPsxLists&) = delete;
    LoadedPsxLists& operator=(const LoadedPsxLists&) = delete;

private:
    static std::string numbered(const char* text, std::size_t number) {
        std::string result(text);
        result += std::to_string(number);
        return result;
    }

    std::unique_ptr<margrove::ReferenceTableSet> saved_;
    bool savedIsPSP_;
};

// Shows the list editor for a list, as the menu does, and paints its grid once.
void BM_ListEditorShow(benchmark::State& state) {
    const LoadedPsxLists lists;
    margrove::TForm3 form;
    const auto code = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) {
        margrove::ListEditMode = code;
        form.show();
        QPixmap painted = form.TntStringGrid1->grab();
        benchmark::DoNotOptimize(painted);
        form.hide();
    }
}

} // namespace

BENCHMARK(BM_ListEditorShow)->Arg(margrove::ListEventNames)->Arg(margrove::ListInstructions);
