/*
 * Runs the language server as a single-threaded loop over standard input and output. Bytes read
 * from descriptor 0 go into a MessageFramer, whole bodies pass from it to the server's queue, and
 * processNext takes them off one at a time, with replies framed onto streams.out. Reading comes
 * before answering: the loop blocks for input only when the queue is empty, and otherwise takes
 * just what is already there. It ends with the server's own exit code, or with ExitFailure when
 * the framing breaks or the input stops first.
 */
#include "tools/commands.h"
#include "tools/lsp/language_server.h"
#include "tools/lsp/lsp_framing.h"
#include "tools/shared_options.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace margrove::tools {

namespace {

constexpr int InputFd = 0;

// Whether more input can be read at once, without waiting.
bool inputWaiting() {
    // With a timeout of 0 poll returns at once. A closed pipe also counts as waiting, because poll
    // reports a hang-up unasked; the read that follows then returns 0 and ends the input. A poll
    // error gives -1, read here as nothing waiting.
    pollfd input{InputFd, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

// Reads what standard input holds into the framer; false at its end or on
// an error.
bool readInput(MessageFramer& framer) {
    char buffer[65536];
    for (;;) {
        // This blocks when nothing has arrived, so callers with queued work ask inputWaiting
        // first. One successful read is enough, since a message may be split over several calls
        // and the framer keeps the pieces.
        const ssize_t count = ::read(InputFd, buffer, sizeof buffer);
        if (count > 0) {
            framer.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
            return true;
        }
        // A signal that interrupts the read is not the end of the input, so the read is tried
        // again.
        if (count < 0 && errno == EINTR)
            continue;
        return false;
    }
}

int runLsp(const CommandLine& line, ToolStreams& streams) {
    std::optional<std::string> folder;
    if (!line.arguments.empty())
        folder = line.arguments[0];
    // Declared before the server, which keeps a reference to it, so that it is destroyed after the
    // server.
    ListsForDocuments lists(folder, line.has(PspOption.name));
    LanguageServer server(
        lists, [&](const std::string& body) { streams.out << framedMessage(body) << std::flush; },
        [&](const std::string& text) { reportError(streams, text); });
    MessageFramer framer;
    bool inputOpen = true;
    while (!server.exitCode()) {
        // Everything already sent is queued before the oldest is answered, so
        // that a cancellation reaches a request still waiting.
        while (inputOpen && (!server.hasQueued() || inputWaiting())) {
            // After the input ends this stays false and the outer loop still works through the
            // queue before it reports the end.
            inputOpen = readInput(framer);
            while (std::optional<std::string> body = framer.nextBody())
                server.receive(*body);
            // Checked after the bodies are drained, because nextBody also returns nothing on a
            // fault. Messages still queued at that point go unanswered.
            if (framer.fault()) {
                reportError(streams, "cannot follow the input: " + *framer.fault());
                return ExitFailure;
            }
        }
        // Reached with an empty queue only once the input has closed, as the loop above otherwise
        // keeps reading.
        if (!server.hasQueued()) {
            reportError(streams, framer.insideMessage() ? "the input ended inside a message"
                                                        : "the input ended without 'exit'");
            return ExitFailure;
        }
        server.processNext();
    }
    return *server.exitCode();
}

} // namespace

// Both statics are built on the first call and live until the program ends, so the returned
// reference stays valid.
const Command& lspCommand() {
    static const std::string help =
        "Serves script texts (NNN.mgs, as 'unpack' writes them) over the Language\n"
        "Server Protocol 3.17 on standard input and output: diagnostics as the\n"
        "editor's red wave and the record's size give them, hover with the help\n"
        "captions, signature help, completion of instruction names, inlay hints\n"
        "(parameter names and each line's byte offset), semantic tokens, quick\n"
        "fixes for unknown names, references, highlights and workspace symbols.\n"
        "Messages are JSON-RPC 2.0 with Content-Length headers; the log goes to\n"
        "standard error and window/logMessage.\n\n"
        "References: the lines of the workspace's NNN.mgs (the folder of the\n"
        "nearest platform.txt, else the document's) that use the instruction, or\n"
        "hold a value of the same parameter name and number (find's PARAM=NUMBER);\n"
        "open files in their unsaved text. Highlights: the same in the document.\n"
        "Workspace symbols: 'NNN event name' for each NNN.mgs, in any case.\n\n"
        "Lists: DIR/lists/*.lst when DIR is given, else, for each document, the\n"
        "lists/ of the nearest folder at or above the document's that holds one.\n"
        "A document without lists gets one diagnostic naming every folder looked\n"
        "in and why each failed. Tables load once per folder, again when a list\n"
        "file's size or modification time changes, and are freed when no open\n"
        "document uses them.\n\n"
        "Record size, for each document: the nearest platform.txt at or above it,\n"
        "else --psp, else the PSP key of mg.ini in the lists' folder, else PSX. A\n"
        "platform.txt that cannot be used gives PSX, and a diagnostic on the first\n"
        "line that names it.\n\n" +
        optionsHelp(9, {PspHelp}) +
        "\n"
        "The server never writes a file. Exit codes: 0 after 'shutdown' and\n"
        "'exit', 1 on 'exit' without 'shutdown', at the end of the input, or on\n"
        "framing it cannot follow (reported on standard error).\n";
    static const Command command{
        "lsp",
        "lsp [--psp] [DIR]",
        "serve script texts to text editors as a language server",
        help,
        ArgumentSpec{{PspOption}, 0, 1},
        runLsp,
    };
    return command;
}

} // namespace margrove::tools
