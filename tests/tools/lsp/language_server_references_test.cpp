/*
 * Plays sessions against a language server in this process and checks its answers to reference,
 * highlight and symbol requests. Each row holds a series of steps, which are messages to the
 * server or changes to files on disk, and the answers expected from them. The test writes the
 * workspace, sends initialize, carries out the steps in order and empties the server's queue after
 * each one. The answers collected by the server's callback are then cut down to short strings by
 * summary and compared by position. Rows write the workspace's URI as $W/, since the temporary
 * folder is known only when the test runs.
 */
#include "support/list_fixture.h"
#include "tools/lsp/language_server.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace margrove {
namespace {

using nlohmann::json;

// Lists of instructions that share a parameter name in two notations:
// DisplayMessage (0x10) writes its Dialog ID in hexadecimal, ChangeDialog
// (0x11) and Café (0x12) in decimal; and the names of three events.
class DialogLists : public testing::ListFolder {
public:
    DialogLists() {
        writeList(0, testing::wideList({u"A"}));
        writeList(1, testing::byteList({}));
        // Each instruction has 16 parameter slots, so slot p of opcode op is at op * 16 + p. The
        // last one used is 0x12 * 16 = 288, hence 289 entries.
        std::vector<std::string> parameters(0x12 * 16 + 1);
        parameters[0x10 * 16] = "Dialog ID";
        parameters[0x10 * 16 + 1] = "Speaker";
        // Differs from the other two in case and in the blanks around it, yet the rows expect its
        // values to be found together with theirs, so names have to be matched without regard to
        // either.
        parameters[0x11 * 16] = " dialog id ";
        parameters[0x12 * 16] = "Dialog ID";
        writeList(2, testing::byteList(parameters));
        writeList(3, testing::byteList({}));
        std::vector<std::string> names(256);
        names[0x10] = "DisplayMessage";
        names[0x11] = "ChangeDialog";
        names[0x12] = "Caf\xE9"; // in code page 1252, two bytes of UTF-8
        writeList(4, testing::byteList(names));
        // One byte for each slot of all 256 opcodes, 256 * 16 = 4096, in the same order as the
        // parameter names. Slots not set below stay 0.
        std::string codes(4096, '\0');
        codes[0x10 * 16] = 6;     // Word (unsigned) [Hexadecimal]
        codes[0x10 * 16 + 1] = 2; // Byte (unsigned) [Hexadecimal]
        codes[0x11 * 16] = 7;     // Word (unsigned) [Decimal]
        codes[0x12 * 16] = 3;     // Byte (unsigned) [Decimal]
        writeList(5, codes);
        // The position is the record's number: Market Day belongs to 001.mgs.
        writeList(6, testing::byteList({"Opening", "Market Day", "Night Raid"}));
    }
};

// One step of a session: a message sent, or a file of the workspace
// written (or removed, for no contents) on disk before the next message.
struct Step {
    // A body that is not empty makes the step a message, and file and contents are then ignored.
    // Otherwise contents decides: a value is written, even an empty one, and no value removes the
    // file.
    std::string body;
    std::string file;
    std::optional<std::string> contents;
};

Step sent(std::string body) {
    return {std::move(body), {}, {}};
}
Step written(std::string file, std::optional<std::string> contents) {
    return {{}, std::move(file), std::move(contents)};
}

struct ReferencesCase {
    std::string name;
    // The position encoding the client offers; none for UTF-16.
    std::string encoding;
    std::vector<Step> steps;
    // The answers to the requests (messages with an id), in order. "$W/"
    // stands for the workspace folder's URI.
    std::vector<std::string> answers;
};

void PrintTo(const ReferencesCase& row, std::ostream* out) {
    *out << row.name;
}

// The workspace as unpack leaves it, each record's script on disk.
const std::vector<std::pair<std::string, std::string>> Records = {
    {"platform.txt", "PSX\nrecords 3\ntail 0\n"},
    {"000.mgs", "; 000 Opening\nDisplayMessage(000C, 01)\nChangeDialog(00012)\n"},
    {"001.mgs", "; 001 Market Day\nChangeDialog(00012)\nDisplayMessage(0012, 0C)\n"},
    {"002.mgs", "; 002 Night Raid\nChangeDialog(00013)\n"},
};

// Works on the finished JSON text, so one call covers each URI in a message. The search starts
// again from the beginning after a replacement, so uri must not itself contain the placeholder, or
// the loop would not end. It has to end in a slash, because the placeholder's slash is replaced
// too.
std::string withWorkspace(std::string text, const std::string& uri) {
    for (std::size_t at = text.find("$W/"); at != std::string::npos; at = text.find("$W/", at))
        text.replace(at, 3, uri);
    return text;
}

std::string message(const std::string& method, const json& params, std::optional<int> id = {}) {
    json body = {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
    // Without an id the message is a notification, to which JSON-RPC allows no answer. Only steps
    // with an id therefore need an entry in a row's answers.
    if (id)
        body["id"] = *id;
    return body.dump();
}

std::string opened(const std::string& name, const std::string& text) {
    return message("textDocument/didOpen",
                   {{"textDocument", {{"uri", "$W/" + name}, {"version", 1}, {"text", text}}}});
}

// A content change without a range replaces the document's whole text, so text is the complete new
// version and not a difference.
std::string changed(const std::string& name, const std::string& text) {
    return message("textDocument/didChange", {{"textDocument", {{"uri", "$W/" + name}}},
                                              {"contentChanges", {{{"text", text}}}}});
}

std::string closed(const std::string& name) {
    return message("textDocument/didClose", {{"textDocument", {{"uri", "$W/" + name}}}});
}

// Lines and characters count from 0. The context matters to references requests only; highlight
// requests carry it too, which lets both share this function.
std::string at(int id, const std::string& method, const std::string& name, int line,
               int character) {
    return message(method,
                   {{"textDocument", {{"uri", "$W/" + name}}},
                    {"position", {{"line", line}, {"character", character}}},
                    {"context", {{"includeDeclaration", false}}}},
                   id);
}

std::string references(int id, const std::string& name, int line, int character) {
    return at(id, "textDocument/references", name, line, character);
}

std::string symbols(int id, const std::string& query) {
    return message("workspace/symbol", {{"query", query}}, id);
}

// "file:line:start-end" for each location of a references answer, or the
// ranges alone ("line:start-end kind") of a highlights answer, or the names
// and files of a symbols answer: what a row compares.
std::string summary(const json& answer, const std::string& workspace) {
    // An error becomes text like any other answer, so a failed request shows up as a readable
    // mismatch in its row.
    if (!answer.contains("result"))
        return "error " + answer.value("error", json()).dump();
    const json& result = answer["result"];
    // A request that finds nothing is answered with null, which the rows write as "null". An empty
    // array would give an empty string instead, so the two stay distinct.
    if (!result.is_array())
        return result.dump();
    std::string text;
    // Puts the placeholder back, the reverse of withWorkspace. A URI outside the workspace is kept
    // whole and so cannot pass for a file inside it.
    const auto file = [&](const json& uri) {
        const std::string name = uri.get<std::string>();
        return name.starts_with(workspace) ? "$W/" + name.substr(workspace.size()) : name;
    };
    // The end's line is left out, so the text describes ranges that stay within one line.
    const auto range = [](const json& range) {
        return std::to_string(range["start"]["line"].get<int>()) + ":" +
               std::to_string(range["start"]["character"].get<int>()) + "-" +
               std::to_string(range["end"]["character"].get<int>());
    };
    for (const json& item : result) {
        if (!text.empty())
            text += " ";
        // The order of the tests tells the three kinds of item apart: a symbol has both kind and
        // location, a reference has a uri of its own, and what is left is a highlight, which has a
        // kind but no file.
        if (item.contains("kind") && item.contains("location"))
            text += item["name"].get<std::string>() + "@" + file(item["location"]["uri"]) + ":" +
                    range(item["location"]["range"]);
        else if (item.contains("uri"))
            text += file(item["uri"]) + ":" + range(item["range"]);
        else
            text += range(item["range"]) + " kind " + std::to_string(item["kind"].get<int>());
    }
    return text;
}

class LanguageServerReferencesTest : public ::testing::TestWithParam<ReferencesCase> {};

TEST_P(LanguageServerReferencesTest, FindsWhatTheWorkspaceHolds) {
    const ReferencesCase& row = GetParam();
    const DialogLists lists;
    const testing::TempFolder workspace;
    // The files are on disk before the server hears of the workspace. Documents that a row never
    // opens can only be found there.
    for (const auto& [name, contents] : Records)
        workspace.write("events/" + name, contents);
    const std::string folder = workspace.file("events");
    const std::string uri = "file://" + folder + "/";
    std::vector<json> answers;
    // The lists folder is given outright, because the workspace lies in a different temporary
    // folder with no lists in it.
    tools::ListsForDocuments finder(lists.path(), false);
    tools::LanguageServer server(
        finder,
        [&](const std::string& body) {
            json message = json::parse(body);
            // Drops notifications the server sends on its own, which would otherwise shift the
            // answers against the row's.
            if (message.contains("id"))
                answers.push_back(std::move(message));
        },
        [](const std::string&) {});
    // A default json value is null; object() makes the capabilities an empty object when no
    // encoding is offered.
    json capabilities = json::object();
    if (!row.encoding.empty())
        capabilities["general"]["positionEncodings"] = {row.encoding};
    // Takes id 0, while the rows number their requests from 1. Its answer is the first one
    // collected and is removed before the comparison.
    server.receive(message("initialize", {{"capabilities", capabilities}}, 0));
    for (const Step& step : row.steps) {
        if (!step.body.empty()) {
            server.receive(withWorkspace(step.body, uri));
        } else if (step.contents) {
            workspace.write("events/" + step.file, *step.contents);
        } else {
            std::filesystem::remove(folder + "/" + step.file);
        }
        // Finishes the work of this step before the next one starts. Otherwise a file written by a
        // later step could already be on disk when an earlier request is processed, and the rows
        // that change files between requests would mean nothing.
        while (server.hasQueued())
            server.processNext();
    }
    // Guards the erase below, which needs at least one element.
    ASSERT_FALSE(answers.empty());
    answers.erase(answers.begin()); // initialize's
    ASSERT_EQ(answers.size(), row.answers.size());
    // Answers are paired with the row's by position and not by id, so the server must answer in
    // the order of the requests. The counts are compared first to keep the index within both
    // vectors.
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(summary(answers[i], uri), row.answers[i]) << "answer " << i;
}

// Records begins with platform.txt, so record n is at index n + 1. The copies have to stay below
// Records, since objects like these are initialized in the order of their definition within a
// source file.
const std::string Record0 = Records[1].second;
const std::string Record1 = Records[2].second;

// In DisplayMessage(000C, 01) the parenthesis is at column 14, so the value spans 15-19 and column
// 20 is the blank where nothing is found; in ChangeDialog(00012) the value spans 13-18. A
// byte-order mark adds one column in UTF-16 and three in UTF-8, where é takes two: mark, Café and
// parenthesis fill columns 0 to 8, and the 12 after them spans 9-11. In UTF-32 é takes one column,
// which gives 5-7 without a mark.
INSTANTIATE_TEST_SUITE_P(
    Sessions, LanguageServerReferencesTest,
    ::testing::Values(
        ReferencesCase{"a name, in every record file",
                       "",
                       {sent(opened("000.mgs", Record0)), sent(references(1, "000.mgs", 2, 3))},
                       {"$W/000.mgs:2:0-12 $W/001.mgs:1:0-12 $W/002.mgs:1:0-12"}},
        // Dialog ID 12 is 000C in DisplayMessage and 00012 in ChangeDialog;
        // DisplayMessage(0012, 0C) holds 18, and 12 as its Speaker.
        ReferencesCase{"a value, by the number it denotes in either notation",
                       "",
                       {sent(opened("000.mgs", Record0)), sent(references(1, "000.mgs", 1, 16)),
                        sent(references(2, "000.mgs", 2, 15)),
                        sent(references(3, "001.mgs", 2, 16))},
                       {"$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:13-18",
                        "$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:13-18", "null"}},
        ReferencesCase{"an open file in its unsaved text",
                       "",
                       {sent(opened("000.mgs", Record0)), sent(opened("001.mgs", Record1)),
                        sent(changed("001.mgs", "; 001\nDisplayMessage(000C, 0C)\n")),
                        sent(references(1, "000.mgs", 1, 16))},
                       {"$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:15-19"}},
        ReferencesCase{
            "a closed file changed on disk between two requests",
            "",
            {sent(opened("000.mgs", Record0)), sent(references(1, "000.mgs", 2, 15)),
             written("002.mgs", "; 002 Night Raid\nChangeDialog(00012)\n"),
             sent(references(2, "000.mgs", 2, 15)), written("001.mgs", std::nullopt),
             written("003.mgs", "ChangeDialog(12)\n"), sent(references(3, "000.mgs", 2, 15))},
            {"$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:13-18",
             "$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:13-18 $W/002.mgs:1:13-18",
             "$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/002.mgs:1:13-18 $W/003.mgs:0:13-15"}},
        ReferencesCase{"a closed document is searched on disk again",
                       "",
                       {sent(opened("000.mgs", Record0)),
                        sent(opened("002.mgs", "ChangeDialog(12)\n")),
                        sent(references(1, "000.mgs", 2, 15)), sent(closed("002.mgs")),
                        sent(references(2, "000.mgs", 2, 15))},
                       {"$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:13-18 "
                        "$W/002.mgs:0:13-15",
                        "$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:13-18"}},
        ReferencesCase{"conflict markers passed over, both sides found",
                       "",
                       {written("002.mgs", "<<<<<<< A.EVT\nChangeDialog(00012)\n=======\n"
                                           "ChangeDialog(00012)\n>>>>>>> B.EVT\n"),
                        sent(opened("000.mgs", Record0)), sent(references(1, "000.mgs", 2, 3))},
                       {"$W/000.mgs:2:0-12 $W/001.mgs:1:0-12 $W/002.mgs:1:0-12 $W/002.mgs:3:0-12"}},
        ReferencesCase{"a document that is no record file is searched too",
                       "",
                       {sent(opened("draft.mgs", "ChangeDialog(12)")),
                        sent(references(1, "draft.mgs", 0, 14))},
                       {"$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:13-18 "
                        "$W/draft.mgs:0:13-15"}},
        ReferencesCase{"a byte-order mark counts in the client's columns",
                       "",
                       {written("003.mgs", "\xEF\xBB\xBF"
                                           "ChangeDialog(12)\n"),
                        sent(opened("draft.mgs", "\xEF\xBB\xBF"
                                                 "ChangeDialog(00012)")),
                        sent(references(1, "draft.mgs", 0, 15))},
                       {"$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:13-18 "
                        "$W/003.mgs:0:14-16 $W/draft.mgs:0:14-19"}},
        ReferencesCase{"columns in UTF-8",
                       "utf-8",
                       {sent(opened("draft.mgs", "\xEF\xBB\xBF"
                                                 "Caf\xC3\xA9(12)")),
                        sent(references(1, "draft.mgs", 0, 10))},
                       {"$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:13-18 "
                        "$W/draft.mgs:0:9-11"}},
        ReferencesCase{
            "columns in UTF-32",
            "utf-32",
            {sent(opened("draft.mgs", "Caf\xC3\xA9(12)")), sent(references(1, "draft.mgs", 0, 6))},
            {"$W/000.mgs:1:15-19 $W/000.mgs:2:13-18 $W/001.mgs:1:13-18 "
             "$W/draft.mgs:0:5-7"}},
        ReferencesCase{"nothing where no name or value is",
                       "",
                       {sent(opened("000.mgs", Record0)), sent(references(1, "000.mgs", 0, 3)),
                        sent(references(2, "000.mgs", 1, 20)),
                        sent(at(3, "textDocument/documentHighlight", "000.mgs", 9, 0))},
                       {"null", "null", "null"}},
        ReferencesCase{
            "highlights in the document alone",
            "",
            {sent(opened("000.mgs", Record0 + "ChangeDialog(12)\n")),
             sent(at(1, "textDocument/documentHighlight", "000.mgs", 3, 3)),
             sent(at(2, "textDocument/documentHighlight", "000.mgs", 1, 17))},
            {"2:0-12 kind 2 3:0-12 kind 2", "1:15-19 kind 2 2:13-18 kind 2 3:13-15 kind 2"}},
        ReferencesCase{"workspace symbols by number or name, in any case",
                       "",
                       {sent(opened("000.mgs", Record0)), sent(symbols(1, "")),
                        sent(symbols(2, "NIGHT")), sent(symbols(3, "001")), written("004.mgs", ""),
                        sent(closed("000.mgs")), sent(symbols(4, "00"))},
                       {"000 Opening@$W/000.mgs:0:0-0 001 Market Day@$W/001.mgs:0:0-0 "
                        "002 Night Raid@$W/002.mgs:0:0-0",
                        "002 Night Raid@$W/002.mgs:0:0-0", "001 Market Day@$W/001.mgs:0:0-0",
                        "000 Opening@$W/000.mgs:0:0-0 001 Market Day@$W/001.mgs:0:0-0 "
                        "002 Night Raid@$W/002.mgs:0:0-0 004@$W/004.mgs:0:0-0"}}),
    [](const ::testing::TestParamInfo<ReferencesCase>& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores in a test's name, so "columns in
        // UTF-8" becomes columns_in_UTF_8. Rows whose names differ only in punctuation would
        // collide. The cast is needed because isalnum is undefined for negative values, which a
        // plain char can hold.
        for (char c : info.param.name)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
} // namespace margrove
