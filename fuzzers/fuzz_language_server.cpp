// The language server's framing and dispatch: a stream of framed messages,
// built from a pool of methods with fuzzed ids, positions, texts and changes
// and mixed with raw bytes, cut into random chunks. Every message sent back
// is one framed JSON body, and "exit" is the only way to an exit code.

#include "core/reflists/list_files.h"
#include "fuzzers/fuzz_support.h"
#include "tools/lsp/language_server.h"
#include "tools/lsp/lsp_framing.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

using namespace margrove;
using margrove::fuzzing::require;
using nlohmann::json;

namespace {

// Each entry ends in one zero byte and an empty entry becomes a lone zero, so an entry's place in
// the list survives: {"", "a"} gives the bytes 0, 'a', 0.
std::string byteList(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& entry : entries)
        out += entry + '\0';
    return out;
}

// A per-parameter list with the given slots named.
std::string slotList(std::initializer_list<std::pair<std::size_t, std::string>> named) {
    std::vector<std::string> entries(0x14 * 16);
    for (const auto& [slot, text] : named)
        entries[slot] = text;
    return byteList(entries);
}

// A folder with small lists of four instructions, written once per process:
// Show(hex word, hex byte), Wait(decimal word), End(), Shift(signed byte, signed word).
const std::string& listsFolder() {
    static const std::string folder = [] {
        const std::string path = fuzzing::scratchFolder();
        std::filesystem::create_directories(path + "/lists");
        // One byte for each of 16 parameters of 256 instructions, indexed like the slots above.
        // End sets none, so its sixteen bytes stay 0.
        std::string codes(4096, '\0');
        codes[0x10 * 16] = 6;
        codes[0x10 * 16 + 1] = 2;
        codes[0x11 * 16] = 7;
        codes[0x13 * 16] = 5;
        codes[0x13 * 16 + 1] = 9;
        std::vector<std::string> names(0x14);
        names[0x10] = "Show";
        names[0x11] = "Wait";
        names[0x12] = "End";
        names[0x13] = "Shift";
        // Entries pair with listFiles() by index, so their order must follow that list, and there
        // must be at least as many of them as it has files.
        const std::string contents[] = {
            std::string(4, '\0'),
            byteList({"Shows"}),
            slotList({{0x10 * 16, "Dialog"},
                      {0x10 * 16 + 1, "Speaker"},
                      {0x11 * 16, "Frames"},
                      {0x13 * 16, "Small"},
                      {0x13 * 16 + 1, "Large"}}),
            slotList({{0x10 * 16, "Which dialog"}, {0x11 * 16, "How long"}}),
            byteList(names),
            codes,
            byteList({"Opening"})};
        for (std::size_t step = 0; step < listFiles().size(); ++step)
            fuzzing::writeFile(path + "/" + listFiles()[step].path, contents[step]);
        return path;
    }();
    return folder;
}

constexpr const char* Methods[] = {"initialize",
                                   "initialized",
                                   "shutdown",
                                   "exit",
                                   "$/cancelRequest",
                                   "textDocument/didOpen",
                                   "textDocument/didChange",
                                   "textDocument/didClose",
                                   "textDocument/hover",
                                   "textDocument/signatureHelp",
                                   "textDocument/completion",
                                   "textDocument/inlayHint",
                                   "textDocument/semanticTokens/full",
                                   "textDocument/codeAction",
                                   "textDocument/references",
                                   "textDocument/documentHighlight",
                                   "workspace/symbol",
                                   "margrove/unknown"};

// The draw in body() has the bounds 0 to 3 written out, so a fifth encoding would not be picked
// until they change.
constexpr const char* Encodings[] = {"utf-8", "utf-16", "utf-32", "utf-7"};

// Both ranges start at -1, which the protocol does not allow, and positions are drawn without
// regard to any document's text, so they can fall outside it.
json position(FuzzedDataProvider& input) {
    return {{"line", input.ConsumeIntegralInRange<int>(-1, 6)},
            {"character", input.ConsumeIntegralInRange<int>(-1, 40)}};
}

// Values are drawn in a fixed order, most of them before the method is looked at, so a saved input
// replays the same message. Moving a draw changes what existing inputs mean.
std::string body(FuzzedDataProvider& input) {
    const char* method =
        Methods[input.ConsumeIntegralInRange<std::size_t>(0, std::size(Methods) - 1)];
    json message = {{"jsonrpc", "2.0"}, {"method", method}};
    // A message without an id is a notification in JSON-RPC. Ids span only 0 to 8, the range
    // "$/cancelRequest" draws from too, so a cancel can name an id in use.
    if (input.ConsumeBool())
        message["id"] = input.ConsumeIntegralInRange<int>(0, 8);
    // With just two URIs, opens, changes and requests in one session often meet on the same
    // document.
    const json document = {{"uri", input.ConsumeBool() ? "file:///a/000.mgs" : "untitled:1"}};
    // The ends are drawn independently, so a range may end before it starts.
    const json range = {{"start", position(input)}, {"end", position(input)}};
    const std::string text = input.ConsumeRandomLengthString(80);
    // These parameters serve most methods as they are; "initialize" and "$/cancelRequest" replace
    // them whole, while the document changes add to them.
    json params = {{"textDocument", document},
                   {"position", position(input)},
                   {"range", range},
                   {"query", text}};
    if (std::string_view(method) == "initialize")
        params = {{"capabilities",
                   {{"general",
                     {{"positionEncodings",
                       {Encodings[input.ConsumeIntegralInRange<std::size_t>(0, 3)]}}}},
                    {"textDocument",
                     {{"completion",
                       {{"completionItem", {{"snippetSupport", input.ConsumeBool()}}}}}}}}}};
    else if (std::string_view(method) == "$/cancelRequest")
        params = {{"id", input.ConsumeIntegralInRange<int>(0, 8)}};
    else if (std::string_view(method) == "textDocument/didOpen")
        params["textDocument"]["text"] = text;
    else if (std::string_view(method) == "textDocument/didChange")
        params["contentChanges"] = {input.ConsumeBool() ? json{{"range", range}, {"text", text}}
                                                        : json{{"text", text}}};
    message["params"] = params;
    // Strings may hold any bytes; the writer replaces what is not UTF-8.
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Built from the folder on the first input and shared by later ones; the server and framer are
    // new for each input.
    static tools::ListsForDocuments lists(listsFolder(), false);
    // Once false it stays false, so one bad message among many still fails the check at the end.
    // The server's callback refers to it, so it is declared first.
    bool sentWhole = true;
    tools::LanguageServer server(
        lists, [&](const std::string& sent) { sentWhole = sentWhole && json::accept(sent); },
        [](const std::string&) {});
    // One framer spans all pieces, so raw bytes left from one piece can run into the next framed
    // message.
    tools::MessageFramer framer;
    // Sixteen messages reach every state a longer session would.
    for (int piece = 0; piece < 16 && input.remaining_bytes() > 0 && !server.exitCode(); ++piece) {
        std::string bytes = input.ConsumeBool() ? tools::framedMessage(body(input))
                                                : input.ConsumeRandomLengthString(64);
        std::string_view rest(bytes);
        while (!rest.empty()) {
            // A cut of at least 1 makes the loop end. Once the input runs out the draw gives its
            // minimum, and the rest goes in byte by byte.
            const std::size_t cut = input.ConsumeIntegralInRange<std::size_t>(1, rest.size());
            framer.feed(rest.substr(0, cut));
            rest.remove_prefix(cut);
            // A chunk may complete no message or several, so bodies are taken until none is left.
            while (std::optional<std::string> message = framer.nextBody())
                server.receive(*message);
        }
        // A framing fault ends the session, and what is still queued is not processed.
        if (framer.fault())
            break;
        // The queue is emptied before the next piece is built, unless a processed message sets the
        // exit code, which ends both loops.
        while (server.hasQueued() && !server.exitCode())
            server.processNext();
    }
    require(sentWhole, "every message sent is JSON");
    return 0;
}
