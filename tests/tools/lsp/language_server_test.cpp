/*
 * Drives a language server for script documents and the framer that cuts its messages from a byte
 * stream, both through their public calls alone. JSON bodies are handed to the server with
 * receive, which queues them, and processNext then works the queue until it is empty or an exit
 * code is set. What the server sends and logs comes back through two callbacks into vectors, which
 * the tests compare afterwards. A table of exchanges checks parts of each answer, while the single
 * tests after it check exact texts, log lines and which list folders are kept. A finder supplies
 * the instruction lists and has to outlive the server built over it. The framing tests need no
 * server and count lengths in bytes.
 */
#include "tests/tools/tool_fixture.h"
#include "tools/lsp/language_server.h"
#include "tools/lsp/lsp_framing.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace margrove {
namespace {

using nlohmann::json;

// Whether actual holds everything expected holds: the same scalars, an
// object's expected members (others may be there too), arrays element by element.
bool holds(const json& actual, const json& expected) {
    // The walk is led by expected, so extra members in actual go unnoticed, and a row can name
    // just the part it is about. For example {"id":1,"jsonrpc":"2.0"} holds {"id":1}, but not the
    // other way round.
    if (expected.is_object()) {
        if (!actual.is_object())
            return false;
        // The contains test has to come first, since operator[] on a const json with a missing key
        // is undefined behaviour. It also means an expected null needs a member that is present
        // and null: an error answer does not hold {"result":null}.
        for (const auto& [key, value] : expected.items())
            if (!actual.contains(key) || !holds(actual[key], value))
                return false;
        return true;
    }
    if (expected.is_array()) {
        // Unlike objects, arrays must have the same length. An expected "diagnostics":[] therefore
        // matches only an empty list, and a row that lists one diagnostic fails when a second one
        // is published.
        if (!actual.is_array() || actual.size() != expected.size())
            return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!holds(actual[i], expected[i]))
                return false;
        return true;
    }
    // Scalars are compared by nlohmann's equality, which treats numbers by value, so 2 and 2.0 are
    // equal here. A test that cares how a number is written has to compare the text instead.
    return actual == expected;
}

struct ExchangeCase {
    // The default lets a row leave out the exit code, and such a row then demands that the server
    // has none at the end.
    ExchangeCase(std::string name, std::vector<std::string> in, std::vector<std::string> out,
                 std::optional<int> exitCode = std::nullopt)
        : name(std::move(name)), in(std::move(in)), out(std::move(out)), exitCode(exitCode) {}

    std::string name; // a name that starts "no lists" is served by a folder without lists
    std::vector<std::string> in;  // bodies
    std::vector<std::string> out; // what each message sent holds, in order
    std::optional<int> exitCode;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a test fails.
// Without it the row would be shown as raw bytes.
void PrintTo(const ExchangeCase& row, std::ostream* out) {
    *out << row.name;
}

class LanguageServerTest : public ::testing::TestWithParam<ExchangeCase> {};

// It offers no position encodings, and the rows that send it expect utf-16 in return. Its
// snippetSupport is what the completion row relies on when it expects placeholders such as
// ${1:Dialog ID} in the new text.
constexpr std::string_view Initialize =
    R"j({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{"textDocument":{"completion":{"completionItem":{"snippetSupport":true}}}}}})j";

// The URI is the same one that request and the hand-written didChange bodies use, so they all
// speak of one document. Change it in one place and the later messages of a row would no longer
// reach the text opened here.
std::string opened(std::string_view text) {
    // In nlohmann's brace syntax a list whose elements are all pairs beginning with a string
    // becomes an object. That is why a single member still needs two pairs of braces around it.
    return json{{"jsonrpc", "2.0"},
                {"method", "textDocument/didOpen"},
                {"params",
                 {{"textDocument",
                   {{"uri", "file:///r/000.mgs"},
                    {"languageId", "margrove"},
                    {"version", 1},
                    {"text", text}}}}}}
        .dump();
}

// params is taken by value because the document is added to it here. It has to be an object or
// null: indexing an array or a string with a key throws, so rows that need params of another type
// write the body out by hand.
std::string request(int id, std::string_view method, json params) {
    params["textDocument"] = {{"uri", "file:///r/000.mgs"}};
    return json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump();
}

// Line and character count from 0. In "DisplayMessage(00FF, 0A)\nDis" the position (1, 3) is the
// end of "Dis", and (0, 16) lies inside 00FF, which spans 15 to 19. A byte-order mark counts as
// one character, so in the row that has one, replacing 1 to 8 swaps "Display" for "Bogus" and the
// unknown name then runs from 1 to 13.
json at(int line, int character) {
    return {{"position", {{"line", line}, {"character", character}}}};
}

// Plays one row against a new server and then compares, in order, what was sent with what the row
// expects.
TEST_P(LanguageServerTest, AnswersAsTheProtocolSays) {
    const ExchangeCase& row = GetParam();
    // The objects below are declared in the order of their dependence: the folder, the vector that
    // the callback fills, the finder, then the server. They are destroyed in reverse, so nothing
    // the server was given goes away before it.
    const testing::SampleListFolder lists;
    std::vector<json> sent;
    tools::ListsForDocuments finder(
        row.name.starts_with("no lists") ? lists.file("none") : lists.path(), false);
    tools::LanguageServer server(
        finder, [&](const std::string& body) { sent.push_back(json::parse(body)); },
        [](const std::string&) {});
    // Every body is received before the first is processed. The cancel row depends on this: its
    // hover request is still waiting when the cancellation comes in, and is answered with an error
    // instead of a result. Processing after each receive would answer the hover first.
    for (const std::string& body : row.in)
        server.receive(body);
    // The exit code is checked before each step, so whatever is still queued behind an exit
    // message is left unprocessed.
    while (server.hasQueued() && !server.exitCode())
        server.processNext();
    // Log notifications are dropped, so rows need not list them and may be served with or without
    // them. An answer to a request has no method, and value then yields the empty default, which
    // keeps it.
    std::vector<json> answers;
    for (const json& message : sent)
        if (message.value("method", "") != "window/logMessage")
            answers.push_back(message);
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same i. The answers are printed whole, so a surplus or lacking one can be seen.
    ASSERT_EQ(answers.size(), row.out.size()) << json(answers).dump(1);
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(holds(answers[i], json::parse(row.out[i])))
            << answers[i].dump() << "\ndoes not hold\n"
            << row.out[i];
    // Both sides are optionals, so an exit code that was not expected fails as well. Exit after
    // shutdown gives 0, exit without it gives 1, and the other rows expect nothing.
    EXPECT_EQ(server.exitCode(), row.exitCode);
}

const std::string Shutdown = R"j({"jsonrpc":"2.0","id":90,"method":"shutdown"})j";
const std::string Exit = R"j({"jsonrpc":"2.0","method":"exit"})j";
// It names no URI and fits an empty publication for whichever document, so it suits rows with a
// single document open.
const std::string Clean =
    R"j({"method":"textDocument/publishDiagnostics","params":{"diagnostics":[]}})j";
// Only the id and the encoding are asked for, so new capabilities do not disturb the rows that
// begin with this answer.
const std::string InitializeAnswer =
    R"j({"id":0,"result":{"capabilities":{"positionEncoding":"utf-16"}}})j";

// Some expectations are sums. After ".zero 8190" the instruction adds 4 bytes, giving 8194, past
// the 8192 of a record, and the mark falls on its line. Semantic tokens come in fives, with line
// and start relative to the token before: for "Show(1)", 0,0,4 is the name, and 0,5,1 is the
// argument five characters on. A body nested 65 deep is refused like broken JSON, with a null id
// since none could be read. Wrong params bring an error for a request but no answer for a
// notification.
INSTANTIATE_TEST_SUITE_P(
    Exchanges, LanguageServerTest,
    ::
        testing::
            Values(ExchangeCase{"a request before initialize",
                                {request(1, "textDocument/hover", at(0, 0))},
                                {R"j({"id":1,"error":{"code":-32002}})j"}},
                   ExchangeCase{
                       "the encoding the client offers first",
                       {R"j({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-32","utf-8"]}}}})j"},
                       {R"j({"id":0,"result":{"capabilities":{"positionEncoding":"utf-32","textDocumentSync":{"change":2}}}})j"}},
                   ExchangeCase{"shutdown then exit",
                                {std::string(Initialize), Shutdown,
                                 request(2, "textDocument/hover", at(0, 0)), Exit},
                                {InitializeAnswer, R"({"id":90,"result":null})",
                                 R"({"id":2,"error":{"code":-32600}})"},
                                0},
                   ExchangeCase{"exit without shutdown",
                                {std::string(Initialize), Exit},
                                {InitializeAnswer},
                                1},
                   ExchangeCase{
                       "a queued request cancelled",
                       {std::string(Initialize), request(3, "textDocument/hover", at(0, 0)),
                        R"j({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":3}})j"},
                       {InitializeAnswer, R"j({"id":3,"error":{"code":-32800}})j"}},
                   ExchangeCase{
                       "malformed params and a second initialize",
                       {std::string(Initialize), opened("Show(1)"),
                        request(5, "textDocument/hover", {{"position", {{"line", "one"}}}}),
                        request(6, "textDocument/signatureHelp", json::object()),
                        std::string(Initialize)},
                       {InitializeAnswer,
                        R"j({"params":{"diagnostics":[{"message":"unknown instruction 'Show'"}]}})j",
                        R"j({"id":5,"error":{"code":-32602}})j",
                        R"j({"id":6,"error":{"code":-32602}})j",
                        R"j({"id":0,"error":{"code":-32600}})j"}},
                   ExchangeCase{"unknown methods",
                                {std::string(Initialize),
                                 R"j({"jsonrpc":"2.0","method":"$/whatever"})j",
                                 R"j({"jsonrpc":"2.0","id":"x","method":"margrove/nothing"})j"},
                                {InitializeAnswer, R"j({"id":"x","error":{"code":-32601}})j"}},
                   ExchangeCase{
                       "bodies that are not JSON, too deep or with a lone surrogate",
                       {std::string(Initialize), opened("Show(1)"),
                        "{\"jsonrpc\":", std::string(65, '[') + std::string(65, ']'),
                        R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///r/000.mgs"},"contentChanges":[{"text":"\ud800"}]}})j",
                        request(4, "textDocument/semanticTokens/full", json::object())},
                       {InitializeAnswer,
                        R"j({"params":{"diagnostics":[{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":4}},"message":"unknown instruction 'Show'"}]}})j",
                        R"({"id":null,"error":{"code":-32700}})",
                        R"({"id":null,"error":{"code":-32700}})",
                        R"j({"id":null,"error":{"code":-32700}})j",
                        R"j({"id":4,"result":{"data":[0,0,4,3,0,0,5,1,1,0]}})j"}},
                   ExchangeCase{
                       "diagnostics follow incremental changes",
                       {std::string(Initialize), opened("DisplayMessage(00FF, G)\n"),
                        R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///r/000.mgs","version":2},"contentChanges":[{"range":{"start":{"line":0,"character":21},"end":{"line":0,"character":22}},"text":"1"}]}})j"},
                       {InitializeAnswer,
                        R"j({"params":{"uri":"file:///r/000.mgs","diagnostics":[{"range":{"start":{"line":0,"character":21},"end":{"line":0,"character":22}},"severity":1,"message":"value 'G' is not a Byte (unsigned) [Hexadecimal] ; 00 to FF"}]}})j",
                        Clean}},
                   ExchangeCase{
                       "the record overflow",
                       {std::string(Initialize), opened(".zero 8190\nDisplayMessage(0001, 02)")},
                       {InitializeAnswer,
                        R"j({"params":{"diagnostics":[{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":1}},"message":"the script is 8194 bytes long, longer than a record of 8192 bytes (it passes the end here)"}]}})j"}},
                   ExchangeCase{
                       "hover, signature help, completion",
                       {std::string(Initialize), opened("DisplayMessage(00FF, 0A)\nDis"),
                        request(5, "textDocument/hover", at(0, 16)),
                        request(6, "textDocument/signatureHelp", at(0, 21)),
                        request(7, "textDocument/completion", at(1, 3)),
                        request(8, "textDocument/hover", at(1, 1))},
                       {InitializeAnswer,
                        R"j({"params":{"diagnostics":[{"message":"unknown instruction 'Dis'"}]}})j",
                        R"j({"id":5,"result":{"contents":{"kind":"plaintext","value":"DisplayMessage( Dialog ID ; Speaker ; )\n\nDialog ID : Word (unsigned) [Hexadecimal] ; 0000 to FFFF\n\nLine to show\n\nDecimal: 255"},"range":{"start":{"line":0,"character":15},"end":{"line":0,"character":19}}}})j",
                        R"j({"id":6,"result":{"activeParameter":1,"signatures":[{"label":"DisplayMessage( Dialog ID ; Speaker ; )","documentation":"Shows a message.","parameters":[{"label":"Dialog ID"},{"label":"Speaker"}]}]}})j",
                        R"j({"id":7,"result":[{"label":"DisplayMessage","detail":"DisplayMessage( Dialog ID ; Speaker ; )","insertTextFormat":2,"textEdit":{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":3}},"newText":"DisplayMessage(${1:Dialog ID}, ${2:Speaker})"}}]})j",
                        R"j({"id":8,"result":null})j"}},
                   ExchangeCase{
                       "inlay hints and a quick fix",
                       {std::string(Initialize),
                        opened("DisplayMessag(1)\nDisplayMessage(00FF, 0A)"),
                        request(9, "textDocument/inlayHint",
                                {{"range",
                                  {{"start", {{"line", 1}, {"character", 0}}},
                                   {"end", {{"line", 1}, {"character", 0}}}}}}),
                        request(10, "textDocument/codeAction",
                                {{"range",
                                  {{"start", {{"line", 0}, {"character", 0}}},
                                   {"end", {{"line", 0}, {"character", 0}}}}},
                                 {"context", {{"diagnostics", json::array()}}}})},
                       {InitializeAnswer,
                        R"j({"params":{"diagnostics":[{"message":"unknown instruction 'DisplayMessag'"}]}})j", R"j({"id":9,"result":[{"position":{"line":1,"character":0},"label":"0000"},{"position":{"line":1,"character":15},"label":"Dialog ID:","kind":2},{"position":{"line":1,"character":21},"label":"Speaker:","kind":2}]})j", R"j({"id":10,"result":[{"title":"Replace 'DisplayMessag' with 'DisplayMessage'","kind":"quickfix","edit":{"changes":{"file:///r/000.mgs":[{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":13}},"newText":"DisplayMessage"}]}}}]})j"}},
                   ExchangeCase{
                       "params of the wrong type",
                       {std::string(Initialize),
                        R"j({"jsonrpc":"2.0","method":"$/cancelRequest","params":null})j",
                        R"j({"jsonrpc":"2.0","method":"$/cancelRequest","params":"3"})j",
                        R"j({"jsonrpc":"2.0","method":"$/cancelRequest","params":[3]})j",
                        R"j({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":[3]}})j",
                        R"j({"jsonrpc":"2.0","method":"textDocument/didOpen","params":[]})j",
                        R"j({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":7,"text":"End()"}}})j",
                        R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":"x"})j",
                        R"j({"jsonrpc":"2.0","method":"textDocument/didClose","params":null})j",
                        R"j({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":null})j",
                        R"j({"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":"x"})j",
                        R"j({"jsonrpc":"2.0","id":4,"method":"textDocument/completion","params":[]})j",
                        R"j({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":"x"}})j",
                        opened("DisplayMessag(1)"),
                        R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///r/000.mgs"},"contentChanges":{"text":1}}})j",
                        request(6, "textDocument/codeAction", {{"range", 1}}),
                        request(7, "textDocument/inlayHint",
                                {{"range",
                                  {{"start", {{"line", 0}, {"character", 0}}}, {"end", "x"}}}}),
                        request(8, "textDocument/semanticTokens/full", json::object())},
                       {InitializeAnswer, R"j({"id":2,"error":{"code":-32602}})j",
                        R"j({"id":3,"error":{"code":-32602}})j",
                        R"j({"id":4,"error":{"code":-32602}})j",
                        R"j({"id":5,"error":{"code":-32602}})j",
                        R"j({"params":{"diagnostics":[{"message":"unknown instruction 'DisplayMessag'"}]}})j",
                        R"j({"id":6,"error":{"code":-32602}})j",
                        R"j({"id":7,"error":{"code":-32602}})j",
                        R"j({"id":8,"result":{"data":[0,0,13,3,0,0,14,1,1,0]}})j"}},
                   ExchangeCase{
                       "a lone CR ends a line",
                       {std::string(Initialize),
                        opened("DisplayMessag(1)\rDisplayMessage(00FF, 0A)\rDisplayMessag(1)"),
                        request(10, "textDocument/codeAction",
                                {{"range",
                                  {{"start", {{"line", 2}, {"character", 0}}},
                                   {"end", {{"line", 2}, {"character", 0}}}}},
                                 {"context", {{"diagnostics", json::array()}}}})},
                       {InitializeAnswer,
                        R"j({"params":{"diagnostics":[{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":13}},"message":"unknown instruction 'DisplayMessag'"},{"range":{"start":{"line":2,"character":0},"end":{"line":2,"character":13}},"message":"unknown instruction 'DisplayMessag'"}]}})j",
                        R"j({"id":10,"result":[{"edit":{"changes":{"file:///r/000.mgs":[{"range":{"start":{"line":2,"character":0},"end":{"line":2,"character":13}},"newText":"DisplayMessage"}]}}}]})j"}},
                   ExchangeCase{
                       "positions clamped into the document or refused",
                       {std::string(Initialize), opened("Bogus()\nBogus()"),
                        // Below 0 means 0: the text after the other position stays.
                        R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///r/000.mgs"},"contentChanges":[{"range":{"start":{"line":-1,"character":-5},"end":{"line":0,"character":0}},"text":"; "}]}})j",
                        // 2^64 and a fraction are no positions: the change is not made, nor the one
                        // before them.
                        R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///r/000.mgs"},"contentChanges":[{"text":"End()"},{"range":{"start":{"line":18446744073709551616,"character":0},"end":{"line":0,"character":0}},"text":"x"}]}})j",
                        R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///r/000.mgs"},"contentChanges":[{"range":{"start":{"line":0,"character":0.5},"end":{"line":0,"character":0}},"text":"x"}]}})j", R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///r/000.mgs"},"contentChanges":[{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":0}},"text":""}]}})j", R"j({"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///r/000.mgs"},"position":{"line":1,"character":1.5}}})j", R"j({"jsonrpc":"2.0","id":8,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///r/000.mgs"},"position":{"line":1e300,"character":0}}})j", R"j({"jsonrpc":"2.0","id":9,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///r/000.mgs"},"position":{"line":99,"character":2.0}}})j", R"j({"jsonrpc":"2.0","id":10,"method":"textDocument/completion","params":{"textDocument":{"uri":"file:///r/000.mgs"},"position":{"line":18446744073709551615,"character":-1e300}}})j"},
                       {InitializeAnswer,
                        R"j({"params":{"diagnostics":[{"range":{"start":{"line":0}}},{"range":{"start":{"line":1}}}]}})j",
                        R"j({"params":{"diagnostics":[{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":5}},"message":"unknown instruction 'Bogus'"}]}})j",
                        R"j({"params":{"diagnostics":[{"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":5}}}]}})j",
                        R"j({"id":7,"error":{"code":-32602}})j",
                        R"j({"id":8,"error":{"code":-32602}})j", R"j({"id":9,"result":null})j",
                        R"j({"id":10,"result":[]})j"}},
                   ExchangeCase{
                       "a byte-order mark and a closed document",
                       {std::string(Initialize),
                        opened("\xEF\xBB\xBF"
                               "DisplayMessage(00FF, 0A)"),
                        R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///r/000.mgs"},"contentChanges":[{"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":8}},"text":"Bogus"}]}})j",
                        R"j({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///r/000.mgs"}}})j"},
                       {InitializeAnswer, Clean,
                        R"j({"params":{"diagnostics":[{"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":13}},"message":"unknown instruction 'BogusMessage'"}]}})j",
                        R"j({"method":"textDocument/publishDiagnostics","params":{"uri":"file:///r/000.mgs","diagnostics":[]}})j"}},
                   ExchangeCase{
                       "no lists where the folder is",
                       {std::string(Initialize), opened("DisplayMessage(00FF, 0A)")},
                       {InitializeAnswer,
                        R"j({"params":{"diagnostics":[{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}}}]}})j"}}),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name and demands
        // that names differ. Here "a queued request cancelled" becomes
        // "a_queued_request_cancelled"; two rows whose names differ in punctuation alone would
        // clash.
        std::string name;
        // The cast is needed because isalnum is undefined for a negative char other than EOF,
        // which a byte outside ASCII would be where char is signed.
        for (char c : info.param.name)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// With no fixed folder the finder looks beside the document and then in each folder above it, and
// the published message lists them in that order.
TEST(LanguageServer, NamesTheFoldersLookedInWhenNoListsLoad) {
    const testing::TempFolder folder;
    folder.write("a/b/000.mgs", "");
    // A plain file by the name of lists must not pass for the folder, so a is still reported as
    // having none.
    folder.write("a/lists", "not a folder");
    std::vector<json> sent;
    tools::ListsForDocuments finder(std::nullopt, false);
    tools::LanguageServer server(
        finder, [&](const std::string& body) { sent.push_back(json::parse(body)); },
        [](const std::string&) {});
    server.receive(Initialize);
    server.receive(json{
        {"jsonrpc", "2.0"},
        {"method", "textDocument/didOpen"},
        {"params",
         {{"textDocument", {{"uri", "file://" + folder.file("a/b/000.mgs")}, {"text", "End()"}}}}}}
                       .dump());
    while (server.hasQueued())
        server.processNext();
    // The diagnostics are expected to be the last message sent, so this also fails if anything is
    // sent after them.
    const std::string message = sent.back()["params"]["diagnostics"][0]["message"];
    // Only the nearest two folders are compared in full, since the ones above depend on where the
    // temporary folder was made.
    EXPECT_NE(message.find("no lists loaded; looked in:\n" + folder.file("a/b") +
                           " (no lists/ folder)\n" + folder.file("a") + " (no lists/ folder)\n"),
              std::string::npos)
        << message;
    // The search goes as far as the root, which is the last entry and ends the message without a
    // line break.
    EXPECT_TRUE(message.ends_with("\n/ (no lists/ folder)")) << message;
}

// A server over a finder, with every body it sent as written and every log line.
struct Session {
    // Both callbacks hold this, so a Session has to stay where it was built: a copied or moved one
    // would have a server that still writes into the old object. Without a folder the finder
    // searches from the path of each document.
    explicit Session(std::optional<std::string> listsFolder = std::nullopt)
        : finder(std::move(listsFolder), false),
          server(
              finder, [this](const std::string& body) { bodies.push_back(body); },
              [this](const std::string& line) { logs.push_back(line); }) {}

    // It can be called again on the same session: open documents stay open, and bodies and logs go
    // on growing. Once an exit code is set, further messages are received but not processed.
    void exchange(const std::vector<std::string>& in) {
        for (const std::string& body : in)
            server.receive(body);
        while (server.hasQueued() && !server.exitCode())
            server.processNext();
    }
    // The diagnostics last published for uri; nothing when none were.
    std::optional<json> diagnosticsOf(const std::string& uri) const {
        // Each match overwrites the one before, so the newest wins. Callers can tell an empty
        // optional, for a document that was never reported on, from an empty array, for one
        // reported without problems.
        std::optional<json> last;
        for (const std::string& body : bodies) {
            // Answers to requests have no params. The method is tested first so that the const
            // lookup of params is reached only for a message that has them.
            const json message = json::parse(body);
            if (message.value("method", "") == "textDocument/publishDiagnostics" &&
                message["params"]["uri"] == uri)
                last = message["params"]["diagnostics"];
        }
        return last;
    }

    // The order of these members matters. They are built from top to bottom, so the finder exists
    // when the server is built over it, and they are destroyed from bottom to top, so the server
    // goes before the vectors its callbacks write to.
    tools::ListsForDocuments finder;
    // Kept as text, because parsing would lose how a number was written, such as an id of 1.50.
    std::vector<std::string> bodies;
    std::vector<std::string> logs;
    tools::LanguageServer server;
};

// Unlike opened, it takes the URI from the caller and sends neither a version nor a language id;
// the tests that use it expect the document to be opened all the same.
std::string openedAt(const std::string& uri, std::string_view text) {
    return json{{"jsonrpc", "2.0"},
                {"method", "textDocument/didOpen"},
                {"params", {{"textDocument", {{"uri", uri}, {"text", text}}}}}}
        .dump();
}

std::string closedAt(const std::string& uri) {
    return json{{"jsonrpc", "2.0"},
                {"method", "textDocument/didClose"},
                {"params", {{"textDocument", {{"uri", uri}}}}}}
        .dump();
}

// Ids come back as written; one that is no integer of 64 bits nor a string is refused.
TEST(LanguageServer, EchoesRequestIdsAsWritten) {
    Session session;
    // The ids sit at the edges: -9223372036854775808 is the lowest signed and 18446744073709551615
    // the highest unsigned integer of 64 bits, and both are accepted. 1180591620717411303424 is
    // 2^70 and too large. 2E3 is refused although it equals 2000, and its params hold an id too,
    // which must not be taken for that of the request. The refused shutdowns must have no effect,
    // or the last request would be refused instead of being called unknown.
    session.exchange({std::string(Initialize),
                      R"({"jsonrpc":"2.0","id":1180591620717411303424,"method":"shutdown"})",
                      R"({"jsonrpc":"2.0","id":-9223372036854775808,"method":"margrove/x"})",
                      R"({"jsonrpc":"2.0","id":18446744073709551615,"method":"margrove/x"})",
                      R"({"jsonrpc":"2.0","id":1.50,"method":"shutdown"})",
                      R"({"jsonrpc":"2.0","id":2E3,"method":"shutdown","params":{"id":1}})",
                      R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})",
                      R"({"jsonrpc":"2.0","id":"1e99","method":"margrove/x"})"});
    const std::vector<std::string> expected{
        R"({"error":{"code":-32600,"message":"a request id must be a string or an integer of 64 bits"},"id":1180591620717411303424,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32601,"message":"unknown method margrove/x"},"id":-9223372036854775808,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32601,"message":"unknown method margrove/x"},"id":18446744073709551615,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32600,"message":"a request id must be a string or an integer of 64 bits"},"id":1.50,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32600,"message":"a request id must be a string or an integer of 64 bits"},"id":2E3,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32600,"message":"a request id must be a string or an integer of 64 bits"},"id":{"a":1},"jsonrpc":"2.0"})",
        R"({"error":{"code":-32601,"message":"unknown method margrove/x"},"id":"1e99","jsonrpc":"2.0"})"};
    // The extra body is the answer to initialize, which the comparison below skips. Stopping here
    // on a wrong count also keeps begin() + 1 valid.
    ASSERT_EQ(session.bodies.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(session.bodies.begin() + 1, session.bodies.end()), expected);
}

// A URI with a control byte is refused, and the log shows it escaped.
TEST(LanguageServer, RefusesUrisWithControlBytes) {
    Session session;
    // The first URI below hides its control byte behind percent-encoding, while this one holds it
    // raw. The hex escape ends at the bracket, which is no hex digit, so it stands for the single
    // byte 1B.
    const std::string escape = "file:///r/a\x1b[2Jb.mgs";
    session.exchange({std::string(Initialize), openedAt("file:///r/a%00b.mgs", "End()"),
                      openedAt(escape, "End()"), request(3, "textDocument/hover", at(0, 0))});
    // Nothing at all may be published for a refused URI, not even an empty list.
    EXPECT_FALSE(session.diagnosticsOf("file:///r/a%00b.mgs"));
    EXPECT_FALSE(session.diagnosticsOf(escape));
    // The percent-encoded URI is logged as it came, and only the raw byte is rewritten, as \x1B.
    // The hover on a document that was not opened must add no line.
    const std::vector<std::string> expected{
        "textDocument/didOpen of file:///r/a%00b.mgs refused: the URI holds a control character",
        "textDocument/didOpen of file:///r/a\\x1B[2Jb.mgs refused: the URI holds a control "
        "character"};
    EXPECT_EQ(session.logs, expected);
}

// Wrong params of a notification, and a position clamped, each get a log line.
TEST(LanguageServer, LogsWhatItIgnoresOrClamps) {
    Session session;
    session.exchange(
        {std::string(Initialize), R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":null})",
         R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":"x"})",
         openedAt("untitled:1", "End()"),
         R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"untitled:1"},"contentChanges":[{"range":{"start":{"line":-1,"character":0},"end":{"line":5,"character":0}},"text":""}]}})j",
         R"j({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"untitled:1"},"contentChanges":[{"range":{"start":{"line":0.5,"character":0},"end":{"line":5,"character":0}},"text":""}]}})j"});
    std::vector<std::string> logs;
    // An untitled document has no folder to search, so lines about missing lists are left out to
    // keep the comparison to the messages tested here.
    for (const std::string& line : session.logs)
        if (!line.starts_with("untitled:1: no lists"))
            logs.push_back(line);
    const std::vector<std::string> expected{
        "$/cancelRequest ignored: its params are no object with an integer or string id",
        "textDocument/didOpen ignored: its params are no object",
        "untitled:1: a position below 0 read as line 0, character 0",
        "untitled:1: a position past the document's end read as line 0, character 5",
        "textDocument/didChange ignored: a position's line or character is a fraction"};
    EXPECT_EQ(logs, expected);
}

// The folders above a document are those of its path with "." and ".." removed.
TEST(LanguageServer, LooksInTheFoldersOfTheNormalPath) {
    const testing::SampleListFolder lists;
    // This file is the trap. The path A/B/../C/x.mgs comes down to A/C/x.mgs, so the folders to
    // look in are A/C, A and those above, but not A/B. Were the path used as written, B would
    // count as a folder above the document and PSP would be chosen.
    lists.write("A/B/platform.txt", "PSP\n");
    std::filesystem::create_directories(lists.file("A/C"));
    Session session;
    const std::string uri = "file://" + lists.file("A/B/../C/x.mgs");
    session.exchange(
        {std::string(Initialize), openedAt(uri, ".zero 8190\nDisplayMessage(0001, 02)")});
    const std::optional<json> diagnostics = session.diagnosticsOf(uri);
    ASSERT_TRUE(diagnostics);
    // A single diagnostic also shows that the lists were found further up, as the instruction is
    // not reported. The 8192 in its text is the record size of PSX, so the PSP file was not read
    // for this document.
    ASSERT_EQ(diagnostics->size(), 1u);
    EXPECT_EQ((*diagnostics)[0]["message"],
              "the script is 8194 bytes long, longer than a record of 8192 bytes (it passes the "
              "end here)");
}

// A platform.txt that cannot be used says so on the first line; PSX serves.
TEST(LanguageServer, NamesAPlatformFileItCannotUse) {
    const testing::SampleListFolder lists;
    lists.write("work/platform.txt", "PS2\n");
    Session session;
    const std::string uri = "file://" + lists.write("work/000.mgs", "");
    // The script is correct and its lists are in the folder above, so the platform file is the one
    // thing left to report. The text checked is the one sent here, not the empty file on disk: the
    // range ends at 24, the length of "DisplayMessage(00FF, 0A)".
    session.exchange({std::string(Initialize), openedAt(uri, "DisplayMessage(00FF, 0A)")});
    const std::optional<json> diagnostics = session.diagnosticsOf(uri);
    ASSERT_TRUE(diagnostics);
    ASSERT_EQ(diagnostics->size(), 1u);
    EXPECT_EQ((*diagnostics)[0]["range"],
              json::parse(R"({"start":{"line":0,"character":0},"end":{"line":0,"character":24}})"));
    EXPECT_EQ((*diagnostics)[0]["message"],
              lists.file("work/platform.txt") +
                  " cannot be used (its first line names neither PSX nor PSP); PSX was used: "
                  "records of 8192 bytes");
}

// A folder's tables are freed once no open document uses them.
TEST(LanguageServer, FreesTheListsNoDocumentUses) {
    const testing::SampleListFolder first;
    const testing::SampleListFolder second;
    Session session;
    const std::string firstUri = "file://" + first.file("x.mgs");
    const std::string secondUri = "file://" + second.file("y.mgs");
    // Three documents are opened over two folders: x.mgs and x.mgs2 lie side by side and share the
    // lists of the first folder.
    session.exchange({std::string(Initialize), openedAt(firstUri, "End()"),
                      openedAt(secondUri, "End()"), openedAt(firstUri + "2", "End()")});
    EXPECT_EQ(session.finder.keptFolders().size(), 2u);
    session.exchange({closedAt(firstUri)});
    // One document of the first folder is still open, so closing its neighbour must not drop the
    // lists they share.
    EXPECT_EQ(session.finder.keptFolders().size(), 2u);
    session.exchange({closedAt(firstUri + "2")});
    // Closing the last user drops the first folder, while the second stays because its document is
    // still open.
    EXPECT_EQ(session.finder.keptFolders(), std::vector<std::string>{second.path()});
}

// Framing: bodies cut from a byte stream by their Content-Length.

struct FramingCase {
    // bodies is what can be cut from stream. fault says whether the framer gives the stream up,
    // and insideMessage whether the stream stops with a message begun but not finished, which is
    // no fault in itself.
    std::string stream;
    std::vector<std::string> bodies;
    bool fault;
    bool insideMessage;
};

class MessageFramerTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(MessageFramerTest, CutsBodiesByTheirLengthInBytes) {
    const FramingCase& row = GetParam();
    // Fed a byte at a time, as a pipe may deliver them.
    tools::MessageFramer framer;
    std::vector<std::string> bodies;
    for (char c : row.stream) {
        // The view points at the loop's own c, which lasts for this turn only, while headers and
        // bodies build up over many turns.
        framer.feed(std::string_view(&c, 1));
        // It is asked after every byte, so a body that came out too early would show up cut short.
        // An empty result ends the loop, both while a message is incomplete and after a fault.
        while (std::optional<std::string> body = framer.nextBody())
            bodies.push_back(*body);
    }
    EXPECT_EQ(bodies, row.bodies);
    EXPECT_EQ(framer.fault().has_value(), row.fault);
    EXPECT_EQ(framer.insideMessage(), row.insideMessage);
}

// Lengths count bytes: "é" with its quotes is 4, since é takes two in UTF-8. Header names may be
// in lower case and without a space after the colon, and other headers are passed over. A missing
// length, one that is no number, and 16777217, one more than 2^24, are faults that leave the
// framer inside a message. In the last row 5 bytes are promised and 2 arrive, so it is merely
// waiting.
INSTANTIATE_TEST_SUITE_P(
    Streams, MessageFramerTest,
    ::testing::Values(FramingCase{"Content-Length: 2\r\n\r\n{}Content-Length: 4\r\n\r\n\"é\"",
                                  {"{}", "\"é\""},
                                  false,
                                  false},
                      FramingCase{
                          "content-length:2\r\nContent-Type: x\r\n\r\n[]", {"[]"}, false, false},
                      FramingCase{"Content-Type: x\r\n\r\n{}", {}, true, true},
                      FramingCase{"Content-Length: 16777217\r\n\r\n", {}, true, true},
                      FramingCase{"Content-Length: x2\r\n\r\n{}", {}, true, true},
                      FramingCase{"Content-Length: 5\r\n\r\n{}", {}, false, true}));

TEST(MessageFramer, FramesABodyByItsBytes) {
    // The writing side has to count as the reading side does. The body has three characters but 4
    // bytes, and a length of 3 would make the reader cut off the closing quote.
    EXPECT_EQ(tools::framedMessage("\"é\""), "Content-Length: 4\r\n\r\n\"é\"");
}

} // namespace
} // namespace margrove
