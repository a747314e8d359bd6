#include "bench/bench_failure.h"
#include "core/reflists/reference_tables.h"
#include "editor/app/main_window.h"
#include "editor/eventscript/script_diagnostics.h"
#include "editor/platform/error_box.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace margrove {
namespace {

// A shown main window over tables that name the typed instruction.
std::unique_ptr<TForm1> shownMainWindow() {
    ReferenceTables.InstructionNames[0x10] = "DisplayMessage";
    ReferenceTables.InstructionDescriptions[0x10] = "Shows a message.";
    const char* parameters[] = {"Unit", "Message", "Portrait", "Voice"};
    for (std::size_t slot = 0; slot < std::size(parameters); ++slot) {
        ReferenceTables.ParameterNames(0x10, slot) = parameters[slot];
        ReferenceTables.ParameterDescriptions(0x10, slot) = "A parameter of DisplayMessage";
        ReferenceTables.ParameterTypes(0x10, slot) = 3;
    }
    // Started in an empty folder, it finds no lists, keeps the tables above
    // and reports the missing file quietly; the help and the diagnostics read them.
    std::unique_ptr<TForm1> form;
    {
        const testing::TempFolder emptyFolder;
        const testing::WorkingFolderGuard inEmptyFolder(emptyFolder.path());
        const ErrorReporterOverride quiet([](const QString&) {});
        form = std::make_unique<TForm1>();
    }
    form->show();
    return form;
}

QString script(qsizetype lines) {
    QString text;
    for (qsizetype line = 1; line < lines; ++line)
        text += QStringLiteral("DisplayMessage(%1, 12, 3, 0)\n").arg(line % 200);
    return text + QStringLiteral("DisplayMessage(7, ");
}

// Replaces the character before the caret without running the help.
void retype(QPlainTextEdit& memo, QChar character) {
    const QSignalBlocker quiet(memo);
    QTextCursor cursor = memo.textCursor();
    cursor.deletePreviousChar();
    cursor.insertText(QString(character));
    memo.setTextCursor(cursor);
}

// The help's run for one character typed at the end of the last of N lines.
// Only the run is timed, by hand: pausing the timer around the typing would
// cost more than the run itself.
void BM_HelpKeystroke(benchmark::State& state) {
    const std::unique_ptr<TForm1> shown = shownMainWindow();
    TForm1& window = *shown;
    QPlainTextEdit& memo = *window.TntMemo1;
    {
        const QSignalBlocker quiet(memo);
        memo.setPlainText(script(state.range(0)) + QLatin1Char('x'));
        memo.moveCursor(QTextCursor::End);
    }
    int typed = 0;
    for (auto _ : state) {
        retype(memo, QChar(u'0' + typed++ % 10));
        const auto start = std::chrono::steady_clock::now();
        window.TntMemo1Change();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    if (window.TntStaticText3->text() !=
        QStringLiteral("Message : Byte (unsigned) [Decimal] ; 000 to 255"))
        bench::failBenchmark(state, "the help did not find the typed parameter");
}

BENCHMARK(BM_HelpKeystroke)->Arg(1)->Arg(100000)->UseManualTime();

// Times one character typed at the end of the last of N lines of memo, each
// taken back, untimed, before the next.
void typeAtTheEnd(benchmark::State& state, QPlainTextEdit& memo) {
    memo.setPlainText(script(state.range(0)));
    memo.moveCursor(QTextCursor::End);
    int typed = 0;
    for (auto _ : state) {
        const QString character(QChar(u'0' + typed++ % 10));
        const auto start = std::chrono::steady_clock::now();
        memo.insertPlainText(character);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        memo.textCursor().deletePreviousChar();
    }
}

// A whole keystroke at the end of the last of N lines: the edit, the
// diagnostics of the changed line when the second argument is 1, and the help.
void BM_TypedKeystroke(benchmark::State& state) {
    const std::unique_ptr<TForm1> shown = shownMainWindow();
    TForm1& window = *shown;
    QPlainTextEdit& memo = *window.TntMemo1;
    ScriptDiagnostics* diagnostics = memo.findChild<ScriptDiagnostics*>();
    if (state.range(1) == 0)
        diagnostics->setDocument(nullptr);
    typeAtTheEnd(state, memo);
    const bool helpFound = window.TntStaticText3->text() ==
                           QStringLiteral("Message : Byte (unsigned) [Decimal] ; 000 to 255");
    // The line being typed is marked once the caret leaves it for a new line.
    memo.insertPlainText(QStringLiteral("\n"));
    const QTextBlock typedLine = memo.document()->lastBlock().previous();
    if (!helpFound)
        bench::failBenchmark(state, "the help did not find the typed parameter");
    else if (typedLine.layout()->formats().isEmpty() != (state.range(1) == 0))
        bench::failBenchmark(state, "the diagnostics did not check the typed line as asked");
}

BENCHMARK(BM_TypedKeystroke)->ArgsProduct({{1, 100000}, {0, 1}})->UseManualTime();

// The same keystroke in a text area of the main window's size and font with
// nothing of ours connected: what Qt's own edit and layout cost as the
// document grows, beside the whole keystroke above.
void BM_BareTextAreaKeystroke(benchmark::State& state) {
    const std::unique_ptr<TForm1> shown = shownMainWindow();
    QPlainTextEdit bare;
    bare.setFont(shown->TntMemo1->font());
    bare.resize(shown->TntMemo1->size());
    bare.show();
    typeAtTheEnd(state, bare);
}

BENCHMARK(BM_BareTextAreaKeystroke)->Arg(1)->Arg(100000)->UseManualTime();

} // namespace
} // namespace margrove
