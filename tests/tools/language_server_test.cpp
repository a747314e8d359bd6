/*
 * Drives the language server and its message framing in memory, with no process or pipe between
 * them. A row of the exchange suite lists JSON bodies: the test hands them all to the server,
 * works off its queue, drops log messages and compares the rest, in order, with expected fragments
 * through holds, which ignores extra object members. A separate test opens a document for which no
 * lists are found and reads the folders named in the diagnostic. The framing tests feed byte
 * streams to MessageFramer and check the bodies cut from them; the last ones check framedMessage
 * and pathOfFileUri.
 */
#include "tests/tools/tool_fixture.h"
#include "tools/language_server.h"
#include "tools/lsp_framing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace margrove {
namespace {

using nlohmann::json;

// Whether actual holds everything expected holds: the same scalars, an
// object's expected members (others may be there too), arrays element by element.
bool holds(const json& actual, const json& expected) {
    if (expected.is_object()) {
        if (!actual.is_object())
            return false;
        // contains comes first because operator[] on a const json must not be given a missing key.
        // An expected null therefore still needs the member to be there: {"id":8} does not hold
        // {"result":null}.
        for (const auto& [key, value] : expected.items())
            if (!actual.contains(key) || !holds(actual[key], value))
                return false;
        return true;
    }
    // The lengths must match too, so an expected empty array holds only for an empty one; Clean
    // relies on that.
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size())
            return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!holds(actual[i], expected[i]))
                return false;
        return true;
    }
    return actual == expected;
}

struct ExchangeCase {
    // A row that leaves exitCode out expects the server not to have been told to exit by the end.
    ExchangeCase(std::string name, std::vector<std::string> in, std::vector<std::string> out,
                 std::optional<int> exitCode = std::nullopt)
        : name(std::move(name)), in(std::move(in)), out(std::move(out)), exitCode(exitCode) {}

    std::string name; // a name that starts "no lists" is served by a folder without lists
    std::vector<std::string> in;  // bodies
    std::vector<std::string> out; // what each message sent holds, in order
    std::optional<int> exitCode;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const ExchangeCase& row, std::ostream* out) {
    *out << row.name;
}

class LanguageServerTest : public ::testing::TestWithParam<ExchangeCase> {};

// Offers no position encodings, so utf-16 is the expected answer, and offers snippets, which the
// completion row needs for its ${1:...} placeholders.
constexpr std::string_view Initialize =
    R"j({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{"textDocument":{"completion":{"completionItem":{"snippetSupport":true}}}}}})j";

std::string opened(std::string_view text) {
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

// params must be an object, since textDocument is added to it, under the same URI that opened
// uses. An empty object serves a method that needs just the document, and makes malformed params
// for signatureHelp, which also needs a position.
std::string request(int id, std::string_view method, json params) {
    params["textDocument"] = {{"uri", "file:///r/000.mgs"}};
    return json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump();
}

json at(int line, int character) {
    return {{"position", {{"line", line}, {"character", character}}}};
}

TEST_P(LanguageServerTest, AnswersAsTheProtocolSays) {
    const ExchangeCase& row = GetParam();
    const testing::SampleListFolder lists;
    std::vector<json> sent;
    // The row's name picks the folder, so renaming a row can change what it tests. finder is
    // declared before server, which is handed it, and so outlives it.
    tools::ListsForDocuments finder(
        row.name.starts_with("no lists") ? lists.file("none") : lists.path(), false);
    tools::LanguageServer server(
        finder, [&](const std::string& body) { sent.push_back(json::parse(body)); },
        [](const std::string&) {});
    // The bodies are all received before processNext first runs, as if they had arrived together.
    // The cancellation row needs this: its hover must still be queued when $/cancelRequest comes.
    for (const std::string& body : row.in)
        server.receive(body);
    // exitCode is an optional, so a code of 0 ends the loop just as 1 does, and whatever is queued
    // behind the exit stays unprocessed.
    while (server.hasQueued() && !server.exitCode())
        server.processNext();
    std::vector<json> answers;
    for (const json& message : sent)
        if (message.value("method", "") != "window/logMessage")
            answers.push_back(message);
    // Stops on unequal counts, since the loop indexes row.out by the position of the answer.
    ASSERT_EQ(answers.size(), row.out.size()) << json(answers).dump(1);
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_TRUE(holds(answers[i], json::parse(row.out[i])))
            << answers[i].dump() << "\ndoes not hold\n"
            << row.out[i];
    EXPECT_EQ(server.exitCode(), row.exitCode);
}

const std::string Shutdown = R"j({"jsonrpc":"2.0","id":90,"method":"shutdown"})j";
// A notification: it has no id and gets no answer, so its effect shows in exitCode, 0 after a
// shutdown and 1 without.
const std::string Exit = R"j({"jsonrpc":"2.0","method":"exit"})j";
const std::string Clean =
    R"j({"method":"textDocument/publishDiagnostics","params":{"diagnostics":[]}})j";
const std::string InitializeAnswer =
    R"j({"id":0,"result":{"capabilities":{"positionEncoding":"utf-16"}}})j";

INSTANTIATE_TEST_SUITE_P(
    Exchanges, LanguageServerTest,
    ::testing::Values(
        ExchangeCase{"a request before initialize",
                     {request(1, "textDocument/hover", at(0, 0))},
                     {R"j({"id":1,"error":{"code":-32002}})j"}},
        ExchangeCase{
            "the encoding the client offers first",
            {R"j({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-32","utf-8"]}}}})j"},
            {R"j({"id":0,"result":{"capabilities":{"positionEncoding":"utf-32","textDocumentSync":{"change":2}}}})j"}},
        ExchangeCase{
            "shutdown then exit",
            {std::string(Initialize), Shutdown, request(2, "textDocument/hover", at(0, 0)), Exit},
            {InitializeAnswer, R"({"id":90,"result":null})", R"({"id":2,"error":{"code":-32600}})"},
            0},
        ExchangeCase{
            "exit without shutdown", {std::string(Initialize), Exit}, {InitializeAnswer}, 1},
        ExchangeCase{"a queued request cancelled",
                     {std::string(Initialize), request(3, "textDocument/hover", at(0, 0)),
                      R"j({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":3}})j"},
                     {InitializeAnswer, R"j({"id":3,"error":{"code":-32800}})j"}},
        ExchangeCase{
            "malformed params and a second initialize",
            {std::string(Initialize), opened("Show(1)"),
             request(5, "textDocument/hover", {{"position", {{"line", "one"}}}}),
             request(6, "textDocument/signatureHelp", json::object()), std::string(Initialize)},
            {InitializeAnswer,
             R"j({"params":{"diagnostics":[{"message":"unknown instruction 'Show'"}]}})j",
             R"j({"id":5,"error":{"code":-32602}})j", R"j({"id":6,"error":{"code":-32602}})j",
             R"j({"id":0,"error":{"code":-32600}})j"}},
        ExchangeCase{"unknown methods",
                     {std::string(Initialize), R"j({"jsonrpc":"2.0","method":"$/whatever"})j",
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
             R"({"id":null,"error":{"code":-32700}})", R"({"id":null,"error":{"code":-32700}})",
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
            {std::string(Initialize), opened("DisplayMessag(1)\nDisplayMessage(00FF, 0A)"),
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
             R"j({"params":{"diagnostics":[{"message":"unknown instruction 'DisplayMessag'"}]}})j",
             R"j({"id":9,"result":[{"position":{"line":1,"character":0},"label":"0000"},{"position":{"line":1,"character":15},"label":"Dialog ID:","kind":2},{"position":{"line":1,"character":21},"label":"Speaker:","kind":2}]})j",
             R"j({"id":10,"result":[{"title":"Replace 'DisplayMessag' with 'DisplayMessage'","kind":"quickfix","edit":{"changes":{"file:///r/000.mgs":[{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":13}},"newText":"DisplayMessage"}]}}}]})j"}},
        ExchangeCase{
            "no lists where the folder is",
            {std::string(Initialize), opened("DisplayMessage(00FF, 0A)")},
            {InitializeAnswer,
             R"j({"params":{"diagnostics":[{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}}}]}})j"}}),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) {
        // GoogleTest wants names of letters, digits and underscores, with no two alike, so rows
        // that differ only in punctuation would clash. "shutdown then exit" becomes
        // shutdown_then_exit. The cast is needed because isalnum is undefined for a negative char.
        std::string name;
        for (char c : info.param.name)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(LanguageServer, NamesTheFoldersLookedInWhenNoListsLoad) {
    const testing::TempFolder folder;
    folder.write("a/b/000.mgs", "");
    // A plain file called lists must not pass for the folder: a is still expected in the message
    // as having no lists/ folder.
    folder.write("a/lists", "not a folder");
    std::vector<json> sent;
    // With no folder given, the finder looks from the document's own folder upwards.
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
    // Log messages are not filtered out here, so the diagnostics must be the last message sent.
    const std::string message = sent.back()["params"]["diagnostics"][0]["message"];
    // The nearest folder comes first. The folders above the temporary one depend on the machine,
    // so the test checks just the first two entries and, below, the last one, the root.
    EXPECT_NE(message.find("no lists loaded; looked in:\n" + folder.file("a/b") +
                           " (no lists/ folder)\n" + folder.file("a") + " (no lists/ folder)\n"),
              std::string::npos)
        << message;
    EXPECT_TRUE(message.ends_with("\n/ (no lists/ folder)")) << message;
}

// Framing: bodies cut from a byte stream by their Content-Length.

struct FramingCase {
    std::string stream;
    std::vector<std::string> bodies;
    bool fault;
    // Whether the stream stops partway through a message. The rows with a fault expect true here
    // as well, so it takes fault to tell a broken stream from an unfinished one.
    bool insideMessage;
};

class MessageFramerTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(MessageFramerTest, CutsBodiesByTheirLengthInBytes) {
    const FramingCase& row = GetParam();
    // Fed a byte at a time, as a pipe may deliver them.
    tools::MessageFramer framer;
    std::vector<std::string> bodies;
    for (char c : row.stream) {
        // The view points at the loop's own char, so the framer has to copy the byte before the
        // next turn.
        framer.feed(std::string_view(&c, 1));
        while (std::optional<std::string> body = framer.nextBody())
            bodies.push_back(*body);
    }
    EXPECT_EQ(bodies, row.bodies);
    EXPECT_EQ(framer.fault().has_value(), row.fault);
    EXPECT_EQ(framer.insideMessage(), row.insideMessage);
}

// Lengths count bytes: é in its quotes takes 4, as é alone is two in UTF-8. The second row has a
// lower case header name, no space after the colon and a further header. A length that is missing,
// not a number or too large is a fault; 16777217 is one more than 16 MiB and is refused before a
// byte of body arrives. Five bytes announced and two sent is no fault, just an unfinished message.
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
    EXPECT_EQ(tools::framedMessage("\"é\""), "Content-Length: 4\r\n\r\n\"é\"");
}

// Percent escapes decode to bytes, so %C3%A9 becomes the two UTF-8 bytes of é. The host localhost
// is dropped, and a URI of another scheme gives nullopt rather than an empty path.
TEST(FileUri, GivesThePathOfAFileUri) {
    EXPECT_EQ(tools::pathOfFileUri("file:///a%20b/c%C3%A9.mgs"), "/a b/cé.mgs");
    EXPECT_EQ(tools::pathOfFileUri("file://localhost/x"), "/x");
    EXPECT_EQ(tools::pathOfFileUri("untitled:1"), std::nullopt);
}

} // namespace
} // namespace margrove
