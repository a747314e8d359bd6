/*
 * Answers an editor's Language Server Protocol messages about event scripts. receive parses and
 * queues each body; processNext takes one off, checks its form and hands it to the handler that
 * methodNamed finds, and the outcome leaves through send_. Open documents are kept in documents_
 * with their text, lists and search index: opening or changing one refreshes its lists and
 * publishes diagnostics, and the query handlers read that state. workspaces_ holds the script
 * files around open documents for searches across files. initialize has to come first, since it
 * settles the position encoding that nearly all handlers use.
 */
#include "tools/lsp/language_server.h"

#include "core/base/ascii_case.h"
#include "core/base/escaped_name.h"
#include "core/base/path_names.h"
#include "core/eventscript/event_file_text.h"
#include "core/langserv/closest_names.h"
#include "core/langserv/completion_items.h"
#include "core/langserv/document_diagnostics.h"
#include "core/langserv/document_uri.h"
#include "core/langserv/hover_help.h"
#include "core/langserv/inlay_hints.h"
#include "core/langserv/reference_target.h"
#include "core/langserv/semantic_tokens.h"
#include "core/langserv/signature_help.h"
#include "core/platform/ansi_code_page.h"
#include "core/reflists/reference_tables.h"
#include "tools/commands.h"
#include "tools/lsp/lsp_message_parts.h"

#include <array>
#include <set>

namespace margrove::tools {

using nlohmann::json;

namespace {

// The first four codes are JSON-RPC's own and the last two come from the Language Server Protocol;
// clients tell failures apart by them, so the values must stay.
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int ServerNotInitialized = -32002;
constexpr int RequestCancelled = -32800;

constexpr std::size_t MaxNesting = 64;

// Read both ways: initialize looks up an offered name here, and encodingName goes back from the
// value. The order of the rows gives no preference.
constexpr std::array<std::pair<std::string_view, PositionEncoding>, 3> Encodings = {{
    {"utf-8", PositionEncoding::Utf8},
    {"utf-16", PositionEncoding::Utf16},
    {"utf-32", PositionEncoding::Utf32},
}};

std::string_view encodingName(PositionEncoding encoding) {
    for (const auto& [name, known] : Encodings)
        if (known == encoding)
            return name;
    return "utf-16";
}

// A language without instructions, for documents that no lists serve: their
// text is still kept through every change.
std::shared_ptr<const ScriptLanguage> noLanguage() {
    // Built once and shared, so that refreshLists, which compares addresses, sees the same
    // language each time for a document that stays without lists and does not set it again.
    static const auto language = std::make_shared<const ScriptLanguage>(
        std::make_unique<const ReferenceTableSet>(), ansiCodePage());
    return language;
}

std::string documentUri(const json& params) {
    // Throws a json::exception when a member is missing or the URI is no string; handleRequest
    // turns that into InvalidParams, handleNotification into a log line.
    return params.at("textDocument").at("uri").get<std::string>();
}

// Whether an id is one that a request may have: an integer of 64 bits or a
// string (or null, which JSON-RPC allows).
bool isRequestId(const json& id) {
    return id.is_string() || id.is_number_integer() || id.is_null();
}

} // namespace

// Scans the text once, keeping only the current level and whether it is inside a string. With
// depth 1, [[1]] gives true at the second bracket, where level becomes 2, while [1] and ["[["]
// give false. Whether the brackets match is left to the parser.
bool nestsDeeperThan(std::string_view text, std::size_t depth) {
    std::size_t level = 0;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            // The backslash takes the next character with it, so that an escaped quote does not
            // end the string. As the last byte of the text it moves at past the end, where the
            // loop stops.
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++level > depth)
                return true;
        } else if ((c == ']' || c == '}') && level > 0) {
            // The condition that level is above 0 keeps a stray closing bracket from wrapping the
            // unsigned count.
            --level;
        }
    }
    return false;
}

LanguageServer::LanguageServer(ListsForDocuments& lists, Sender send, Logger log)
    : lists_(lists), send_(std::move(send)), log_(std::move(log)) {}

// Leaves the answering to processNext: a body that cannot be used is queued with its error text,
// so that the error goes out in its turn. Only a $/cancelRequest acts at once, because it has to
// reach requests that still wait.
void LanguageServer::receive(std::string_view body) {
    // Checked on the raw text, so that a body nested too deeply is never built into a JSON value.
    if (nestsDeeperThan(body, MaxNesting)) {
        queue_.push_back({json(),
                          false,
                          "the message nests deeper than " + std::to_string(MaxNesting) + " levels",
                          {}});
        return;
    }
    // With exceptions turned off, parse returns a discarded value for bad input, which has to be
    // ruled out before anything is read from it.
    json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        queue_.push_back({json(), false, "the message is not JSON", {}});
        return;
    }
    // is_object comes first because value throws on anything but an object. A $/cancelRequest with
    // an id has the form of a request, so it is queued and answered like one.
    if (message.is_object() && message.value("method", json()) == "$/cancelRequest" &&
        !message.contains("id"))
        return cancel(message.contains("params") ? message["params"] : json());
    std::optional<std::string> idText;
    // nlohmann reads an integer too large for 64 bits as floating point, just like 1.5, and may
    // not write it back digit for digit. The id's own text is kept so that the error answer can
    // repeat it.
    if (message.is_object() && message.contains("id") && message["id"].is_number_float())
        idText = floatingIdText(body);
    queue_.push_back({std::move(message), false, std::nullopt, std::move(idText)});
}

// Marks waiting requests instead of removing them, since each still needs an answer; processNext
// then replies RequestCancelled. A request already taken from the queue is out of reach, and an id
// that matches nothing is passed over.
void LanguageServer::cancel(const json& params) {
    if (!params.is_object() || !params.contains("id") ||
        !(params["id"].is_string() || params["id"].is_number_integer()))
        return log("$/cancelRequest ignored: its params are no object with an integer or "
                   "string id");
    const json& id = params["id"];
    // A queued message without an id reads as null here, and null was ruled out above, so
    // notifications are not marked. Waiting requests that share the id are all marked.
    for (Queued& queued : queue_)
        if (!queued.parseError && queued.message.is_object() && queued.message.contains("method") &&
            queued.message.value("id", json()) == id)
            queued.cancelled = true;
}

// Both handleRequest and handleNotification ask here and then look at which member pointer is set.
// A known name of the wrong sort, such as exit sent with an id, therefore counts as unknown.
const LanguageServer::Method* LanguageServer::methodNamed(std::string_view name) {
    // Requests, then notifications; takesParams is false where the protocol
    // gives a method no params.
    static const std::map<std::string_view, Method> methods = [] {
        std::map<std::string_view, Method> table;
        // After the name come the request, the notification, takesParams and the written request;
        // what a row leaves out keeps its default. A request added here also needs its entry in
        // the capabilities that initialize returns, or clients will not know to send it.
        for (const Method& method : {
                 Method{"initialize", &LanguageServer::initialize},
                 Method{"shutdown", &LanguageServer::shutdown, nullptr, false},
                 Method{"textDocument/hover", &LanguageServer::hover},
                 Method{"textDocument/signatureHelp", &LanguageServer::signatureHelp},
                 Method{"textDocument/completion", &LanguageServer::completion},
                 Method{"textDocument/inlayHint", &LanguageServer::inlayHints},
                 Method{"textDocument/semanticTokens/full", &LanguageServer::semanticTokens},
                 Method{"textDocument/codeAction", &LanguageServer::codeActions},
                 Method{"textDocument/references", nullptr, nullptr, true,
                        &LanguageServer::references},
                 Method{"textDocument/documentHighlight", &LanguageServer::documentHighlights},
                 Method{"workspace/symbol", &LanguageServer::workspaceSymbols},
                 Method{"exit", nullptr, &LanguageServer::exit, false},
                 Method{"textDocument/didOpen", nullptr, &LanguageServer::open},
                 Method{"textDocument/didChange", nullptr, &LanguageServer::change},
                 Method{"textDocument/didClose", nullptr, &LanguageServer::close},
             })
            table.emplace(method.name, method);
        return table;
    }();
    const auto found = methods.find(name);
    return found == methods.end() ? nullptr : &found->second;
}

// The queue must not be empty, as front is read unchecked. One call deals with one message, and
// the order of the checks counts: a notification has to be split off before the id is judged, and
// the id has to be valid before a request is run.
void LanguageServer::processNext() {
    // Taken off the queue before any handling, so that the message belongs to this call and params
    // can refer into it while the handler runs.
    const Queued queued = std::move(queue_.front());
    queue_.pop_front();
    if (queued.parseError)
        return sendError(nullptr, ParseError, *queued.parseError);
    const json& message = queued.message;
    // An object with an id but no usable method is answered as a broken request, unless it looks
    // like a response. An object without an id gets no answer, as nothing says that one is
    // expected.
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        // A response to a request of ours: the server makes none.
        if (message.is_object() && message.contains("id") && !message.contains("result") &&
            !message.contains("error"))
            sendError(message["id"], InvalidRequest, "a request without a method", queued.idText);
        else if (!message.is_object())
            sendError(nullptr, InvalidRequest, "a message that is no JSON object");
        return;
    }
    const std::string method = message["method"];
    // Read in place: a document's whole text may stand in it.
    static const json NoParams = json::object();
    const auto found = message.find("params");
    const json& params = found != message.end() ? *found : NoParams;
    if (!message.contains("id"))
        return handleNotification(method, params);
    if (!isRequestId(message["id"]))
        return sendError(message["id"], InvalidRequest,
                         "a request id must be a string or an integer of 64 bits", queued.idText);
    if (queued.cancelled)
        return sendError(message["id"], RequestCancelled, "the request was cancelled");
    handleRequest(queued, method, params);
}

// Checks the server's state, then the method, then the params, and the first check that fails
// gives the answer. After a shutdown even a second shutdown is refused; before initialize only
// initialize passes.
void LanguageServer::handleRequest(const Queued& queued, const std::string& method,
                                   const json& params) {
    const json& id = queued.message["id"];
    if (shutDown_)
        return sendError(id, InvalidRequest, "the server has been shut down");
    if (!initialized_ && method != "initialize")
        return sendError(id, ServerNotInitialized, "the server is not initialized");
    if (initialized_ && method == "initialize")
        return sendError(id, InvalidRequest, "the server is already initialized");
    const Method* known = methodNamed(method);
    if (!known || !(known->request || known->writtenRequest))
        return sendError(id, MethodNotFound, "unknown method " + method);
    if (known->takesParams && !params.is_object())
        return sendError(id, InvalidParams, "invalid parameters: the params are no object");
    // Handlers read their params without checks of their own: nlohmann's exception for a missing
    // or mistyped member becomes InvalidParams below. The result is sent only after the handler
    // has returned, so a failing one leaves nothing half sent.
    try {
        // A written request returns finished JSON text that is set into the answer as it stands.
        // It has to be valid JSON even when there is no result, which is why references returns
        // the word null.
        if (known->writtenRequest) {
            // Members in nlohmann's (sorted) order, as send writes them.
            const std::string result = (this->*known->writtenRequest)(params);
            send_(R"({"id":)" + id.dump(-1, ' ', false, json::error_handler_t::replace) +
                  R"(,"jsonrpc":"2.0","result":)" + result + "}");
            return;
        }
        json result = (this->*known->request)(params);
        send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
    } catch (const json::exception& error) {
        sendError(id, InvalidParams, std::string("invalid parameters: ") + error.what());
    }
}

// A notification has no id and so can get no error answer; unusable params are logged instead.
void LanguageServer::handleNotification(const std::string& method, const json& params) {
    const Method* known = methodNamed(method);
    // Other notifications, "$/" ones among them, may be ignored.
    if (!known || !known->notification)
        return;
    // exit passes in every state, so that a client can end the server before initialize as well as
    // after shutdown.
    if (method != "exit" && (!initialized_ || shutDown_))
        return;
    if (known->takesParams && !params.is_object())
        return log(escapedName(method) + " ignored: its params are no object");
    try {
        (this->*known->notification)(params);
    } catch (const json::exception& error) {
        log(escapedName(method) + " ignored: " + error.what());
    }
}

json LanguageServer::shutdown(const json&) {
    // From here on handleRequest refuses every request, and of the notifications only exit is
    // still handled.
    shutDown_ = true;
    return nullptr;
}

// Only records the code, 1 when no shutdown came first, as the protocol asks; ending the process
// is left to whoever reads exitCode.
void LanguageServer::exit(const json&) {
    exitCode_ = shutDown_ ? 0 : 1;
}

// Settles the encoding and whether the client takes snippets. A member of the wrong type throws
// before initialized_ is set, so the client can send initialize again after the error; encoding_
// is set back to UTF-16 first so that nothing of a failed try remains.
json LanguageServer::initialize(const json& params) {
    const json capabilities = params.value("capabilities", json::object());
    const json offered =
        capabilities.value("general", json::object()).value("positionEncodings", json::array());
    encoding_ = PositionEncoding::Utf16;
    bool chosen = false;
    // The first offered name that the table knows wins, in the client's order: utf-32 before utf-8
    // gives utf-32. Unknown names and values that are no strings are passed over, and when nothing
    // fits UTF-16 stays.
    for (const json& name : offered)
        for (const auto& [known, encoding] : Encodings)
            if (!chosen && name.is_string() && name.get<std::string>() == known) {
                encoding_ = encoding;
                chosen = true;
            }
    snippets_ = capabilities.value("textDocument", json::object())
                    .value("completion", json::object())
                    .value("completionItem", json::object())
                    .value("snippetSupport", false);
    initialized_ = true;
    // A name's place in this list is the number that semanticTokens sends as a token's kind, so
    // SemanticTokenNames has to keep the order of the kinds' values.
    json tokenTypes = json::array();
    for (const std::string_view name : SemanticTokenNames)
        tokenTypes.push_back(name);
    // Change 2 asks the client for incremental edits, whose ranges the change handler applies.
    return {
        {"capabilities",
         {{"positionEncoding", encodingName(encoding_)},
          {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
          {"hoverProvider", true},
          {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}}},
          {"completionProvider", json::object()},
          {"inlayHintProvider", true},
          {"semanticTokensProvider",
           {{"legend", {{"tokenTypes", tokenTypes}, {"tokenModifiers", json::array()}}},
            {"full", true}}},
          {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
          {"referencesProvider", true},
          {"documentHighlightProvider", true},
          {"workspaceSymbolProvider", true}}},
        {"serverInfo", {{"name", ToolName}, {"version", MARGROVE_VERSION}}},
    };
}

// A URI opened again replaces the earlier document, index and all. The params are read before
// anything is stored, so a malformed didOpen leaves the open documents as they were.
void LanguageServer::open(const json& params) {
    const json& item = params.at("textDocument");
    const std::string uri = item.at("uri");
    const std::string& text = item.at("text").get_ref<const std::string&>();
    const DocumentUri named = readDocumentUri(uri);
    if (named.refused)
        return log("textDocument/didOpen of " + escapedName(uri) +
                   " refused: the URI holds a control character");
    // The lists first, so that the text is encoded once, with them.
    bool reloaded = false;
    // reloaded is handed on to refreshLists below, because listsFor sets it only in the call that
    // does the loading. Lost here, the folder's other documents would keep the old tables until
    // their own next change.
    DocumentLists lists = lists_.listsFor(named.path, {}, reloaded);
    const std::shared_ptr<const ScriptLanguage> language =
        lists.language ? lists.language : noLanguage();
    OpenDocument document{named.path, {}, ScriptDocument(text, language), {}, {}, {}};
    if (named.path)
        document.workspace = workspaceFolder(*named.path);
    // emplace would keep an entry that is already there, so the old document has to go first.
    documents_.erase(uri);
    auto& opened = documents_.emplace(uri, std::move(document)).first->second;
    refreshLists(uri, opened, reloaded);
    // Has to follow refreshLists: until then the new document holds no lists, and its folder would
    // not count as in use.
    releaseUnusedLists();
    // The workspace's files are read and indexed now, not at the first request.
    if (opened.workspace)
        workspaces_.try_emplace(*opened.workspace, *opened.workspace)
            .first->second.update(opened.lists.language);
    publishDiagnostics(uri, opened);
}

void LanguageServer::change(const json& params) {
    const std::string uri = documentUri(params);
    const auto found = documents_.find(uri);
    if (found == documents_.end())
        return log(escapedName(uri) + ": a change of a document that is not open, ignored");
    OpenDocument& document = found->second;
    // Every change is read before the first is made, so that a malformed one
    // leaves the text as it was.
    struct Edit {
        const std::string* text;
        std::optional<std::pair<RequestedPosition, RequestedPosition>> range;
    };
    std::vector<Edit> edits;
    for (const json& change : params.at("contentChanges")) {
        Edit& edit = edits.emplace_back(Edit{&change.at("text").get_ref<const std::string&>(), {}});
        if (change.contains("range"))
            edit.range.emplace(requestedPosition(change["range"].at("start")),
                               requestedPosition(change["range"].at("end")));
    }
    for (const Edit& edit : edits)
        if (edit.range)
            document.script.replace({clampedPosition(uri, document, edit.range->first),
                                     clampedPosition(uri, document, edit.range->second)},
                                    *edit.text, encoding_);
        else
            document.script.setText(*edit.text);
    // The index describes the old text. hitsIn builds a new one at the next search, so that typing
    // does not pay for it.
    document.index.reset();
    refreshLists(uri, document, false);
    releaseUnusedLists();
    publishDiagnostics(uri, document);
}

void LanguageServer::close(const json& params) {
    const std::string uri = documentUri(params);
    const auto found = documents_.find(uri);
    if (found == documents_.end())
        return log(escapedName(uri) + ": a close of a document that is not open, ignored");
    const std::optional<std::string> workspace = found->second.workspace;
    documents_.erase(found);
    // A workspace without open documents keeps only its list of records.
    if (workspace && !workspaceLanguage(*workspace))
        workspaces_.at(*workspace).update(nullptr);
    releaseUnusedLists();
    // The client drops the closed document's diagnostics only when told.
    sendDiagnostics(uri, json::array());
}

// Counts only documents whose lists loaded. The entry of a folder that failed to load is dropped
// as well, so the next listsFor tries that folder again.
void LanguageServer::releaseUnusedLists() {
    std::set<std::string> inUse;
    for (const auto& [uri, document] : documents_)
        if (document.lists.language)
            inUse.insert(document.lists.folder);
    lists_.keepOnly(inUse);
}

// Runs after each open and change, so a list file edited on disk takes effect at a document's next
// edit. Languages are compared by address, since the same cached tables give the same pointer.
// reloaded may come in as false and still be set by listsFor here.
void LanguageServer::refreshLists(const std::string& uri, OpenDocument& document, bool reloaded) {
    DocumentLists lists = lists_.listsFor(document.path, document.lists, reloaded);
    const bool changed =
        lists.language != document.lists.language || lists.failures != document.lists.failures;
    const std::shared_ptr<const ScriptLanguage> language =
        lists.language ? lists.language : noLanguage();
    // A document opened with these lists is encoded with them already.
    if (&document.script.language() != language.get())
        document.script.setLanguage(language);
    if (changed) {
        if (lists.language)
            log(escapedName(uri) + ": lists with " +
                std::to_string(
                    lists.language->instructions.decodableNamesStartingWith(u"").size()) +
                " instructions" + (reloaded ? ", loaded again" : "") + ", records of " +
                std::to_string(lists.recordSize) + " bytes");
        else
            log(escapedName(uri) + ": no lists loaded");
    }
    document.lists = std::move(lists);
    // The other documents of a folder whose lists changed follow them.
    if (!reloaded)
        return;
    // Without this the other documents would show diagnostics from the old tables until their next
    // edit. The document itself is left out, as open and change publish for it afterwards. When
    // loading again failed, listsFor leaves the folder empty, so it matches no document with a
    // language and no null language is passed on.
    for (auto& [otherUri, other] : documents_)
        if (&other != &document && other.lists.folder == document.lists.folder &&
            other.lists.language && other.lists.language != document.lists.language) {
            other.lists.language = document.lists.language;
            other.script.setLanguage(document.lists.language);
            publishDiagnostics(otherUri, other);
        }
}

// Sends the document's whole set each time, which replaces what the client showed before; an empty
// list clears it.
void LanguageServer::publishDiagnostics(const std::string& uri, const OpenDocument& document) {
    json diagnostics = json::array();
    const auto add = [&](const TextRange& range, const std::string& message) {
        diagnostics.push_back({{"range", rangeJson(range)},
                               {"severity", 1},
                               {"source", ToolName},
                               {"message", message}});
    };
    if (!document.lists.language) {
        std::string message = "no lists loaded; looked in:";
        for (const std::string& failure : document.lists.failures)
            message += "\n" + failure;
        add({{0, 0}, {0, 0}}, message);
    } else {
        const std::optional<std::string>& platformFault = document.lists.platformFault;
        if (platformFault)
            add({document.script.positionOf(0, 0, encoding_),
                 document.script.positionOf(0, document.script.line(0).size(), encoding_)},
                *platformFault);
        // The limit is one less when the platform fault has taken a place, which keeps the total
        // within MaxDiagnostics.
        for (const Diagnostic& diagnostic :
             documentDiagnostics(document.script, document.lists.recordSize, encoding_,
                                 MaxDiagnostics - (platformFault ? 1 : 0)))
            add(diagnostic.range, diagnostic.message);
    }
    sendDiagnostics(uri, diagnostics);
}

void LanguageServer::sendDiagnostics(const std::string& uri, const json& diagnostics) {
    // Sent after every keystroke, so written out here rather than built as a
    // JSON object first: the same text, members in nlohmann's (sorted) order.
    send_(
        R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":)" +
        diagnostics.dump(-1, ' ', false, json::error_handler_t::replace) + R"(,"uri":)" +
        json(uri).dump(-1, ' ', false, json::error_handler_t::replace) + "}}");
}

// Null stands both for a URI that is not open and for a document without lists; the handlers then
// give an empty or null result, not an error. The pointer leads into documents_ and holds until
// that document is closed or opened again.
LanguageServer::OpenDocument* LanguageServer::served(const json& params) {
    const auto found = documents_.find(documentUri(params));
    if (found == documents_.end() || !found->second.lists.language)
        return nullptr;
    return &found->second;
}

json LanguageServer::hover(const json& params) {
    const OpenDocument* document = served(params);
    if (!document)
        return nullptr;
    const std::optional<HoverHelp> help = hoverHelp(
        document->script, positionIn(params, *document, params.at("position")), encoding_);
    if (!help)
        return nullptr;
    // Parts that are not empty are joined by blank lines: an empty structure with name A and
    // information B gives A, a blank line and B, with no gap at the start.
    std::string text = help->structure;
    for (const std::string* caption : {&help->name, &help->information})
        if (!caption->empty())
            text += (text.empty() ? "" : "\n\n") + *caption;
    if (help->otherNotation)
        text += "\n\n" + *help->otherNotation;
    return {{"contents", {{"kind", "plaintext"}, {"value", text}}},
            {"range", rangeJson(help->range)}};
}

json LanguageServer::signatureHelp(const json& params) {
    const OpenDocument* document = served(params);
    if (!document)
        return nullptr;
    // The namespace is needed, since inside the class the bare name would find this member
    // function instead.
    const std::optional<SignatureHelp> help = margrove::signatureHelp(
        document->script, positionIn(params, *document, params.at("position")), encoding_);
    if (!help)
        return nullptr;
    json parameters = json::array();
    for (const SignatureParameter& parameter : help->parameters)
        parameters.push_back(
            {{"label", parameter.label}, {"documentation", parameter.documentation}});
    return {{"signatures",
             {{{"label", help->label},
               {"documentation", help->documentation},
               {"parameters", parameters},
               {"activeParameter", help->activeParameter}}}},
            {"activeSignature", 0},
            {"activeParameter", help->activeParameter}};
}

json LanguageServer::completion(const json& params) {
    const OpenDocument* document = served(params);
    json items = json::array();
    if (!document)
        return items;
    const Completions found =
        completions(document->script, positionIn(params, *document, params.at("position")),
                    encoding_, snippets_);
    // Each item replaces the same range, the one that completions found. Snippet text is asked for
    // and announced, as insertTextFormat 2, only when the client said in initialize that it takes
    // snippets.
    for (const CompletionItem& item : found.items)
        items.push_back(
            {{"label", item.label},
             {"kind", 3},
             {"detail", item.detail},
             {"documentation", item.documentation},
             {"insertTextFormat", snippets_ ? 2 : 1},
             {"textEdit", {{"range", rangeJson(found.replaced)}, {"newText", item.insertText}}}});
    return items;
}

json LanguageServer::inlayHints(const json& params) {
    const OpenDocument* document = served(params);
    json hints = json::array();
    if (!document)
        return hints;
    // Only the line numbers of the range are used: hints are worked out for whole lines.
    const TextRange lines = rangeIn(params, *document);
    for (const InlayHint& hint :
         margrove::inlayHints(document->script, lines.start.line, lines.end.line, encoding_)) {
        json shown = {{"position", positionJson(hint.position)},
                      {"label", hint.label},
                      {"paddingRight", true}};
        if (hint.kind == InlayHintKind::Parameter)
            shown["kind"] = 2;
        hints.push_back(std::move(shown));
    }
    return hints;
}

json LanguageServer::semanticTokens(const json& params) {
    const OpenDocument* document = served(params);
    json data = json::array();
    if (!document)
        return {{"data", data}};
    TextPosition previous;
    for (const SemanticToken& token : margrove::semanticTokens(document->script, encoding_)) {
        // The difference is unsigned, so tokens have to come in document order; one that stood
        // before its predecessor would wrap to a huge number.
        const std::size_t lineDelta = token.start.line - previous.line;
        data.push_back(lineDelta);
        data.push_back(lineDelta == 0 ? token.start.character - previous.character
                                      : token.start.character);
        data.push_back(token.length);
        data.push_back(static_cast<int>(token.kind));
        data.push_back(0);
        previous = token.start;
    }
    return {{"data", data}};
}

json LanguageServer::codeActions(const json& params) {
    const OpenDocument* document = served(params);
    json actions = json::array();
    if (!document)
        return actions;
    const std::string uri = documentUri(params);
    const TextRange lines = rangeIn(params, *document);
    // Fixes are worked out anew from the text in the requested lines; diagnostics that the client
    // sends along are not read.
    for (const NameFix& fix :
         unknownNameFixes(document->script, lines.start.line, lines.end.line, encoding_))
        actions.push_back(
            {{"title", "Replace '" + fix.unknownName + "' with '" + fix.replacement + "'"},
             {"kind", "quickfix"},
             {"edit",
              {{"changes",
                {{uri, {{{"range", rangeJson(fix.range)}, {"newText", fix.replacement}}}}}}}}});
    return actions;
}

// Gives nothing when the document is not served or referenceQuery finds nothing at the position. A
// target's document has lists, so callers may use its language without a null check.
std::optional<LanguageServer::SearchTarget> LanguageServer::searchTarget(const json& params) {
    OpenDocument* document = served(params);
    if (!document)
        return std::nullopt;
    std::optional<SearchQuery> query = referenceQuery(
        document->script, positionIn(params, *document, params.at("position")), encoding_);
    if (!query)
        return std::nullopt;
    return SearchTarget{*document, QuerySet({std::move(*query)})};
}

// The index is built at the first search and kept until a change resets it or another language is
// asked for. The hits refer to the index's text, so callers may read document.index only after
// this call. language must not be null.
std::vector<ScriptHit> LanguageServer::hitsIn(OpenDocument& document,
                                              const std::shared_ptr<const ScriptLanguage>& language,
                                              const QuerySet& queries) {
    if (!document.index || document.indexedWith != language) {
        document.index.emplace(language->queries, document.script.text());
        document.indexedWith = language;
    }
    return document.index->search(language->queries, queries);
}

// Takes the first document in URI order that is in the folder and has lists. close uses a null
// result to tell that the workspace is no longer served.
std::shared_ptr<const ScriptLanguage>
LanguageServer::workspaceLanguage(const std::string& folder) const {
    for (const auto& [uri, document] : documents_)
        if (document.workspace == folder && document.lists.language)
            return document.lists.language;
    return nullptr;
}

// Keyed by record index, so an open document is matched to its file by that number and not by the
// spelling of its path. Of two documents with the same index the later one in URI order is kept.
// The pointers lead into documents_, so the map must not outlive the handling of one message.
std::map<std::size_t, std::pair<const std::string*, LanguageServer::OpenDocument*>>
LanguageServer::openRecords(const WorkspaceScripts& workspace) {
    std::map<std::size_t, std::pair<const std::string*, OpenDocument*>> open;
    for (auto& [uri, document] : documents_)
        if (document.path && folderOf(*document.path) == workspace.folder())
            if (const std::optional<std::size_t> index = recordFileIndex(baseName(*document.path)))
                open[*index] = {&uri, &document};
    return open;
}

// Searches the workspace's records, then open records that have no file on disk, then the document
// itself if it has not come up yet. An open document is struck off the map once searched, so that
// none is searched twice. Outside a workspace only the document itself is searched.
std::string LanguageServer::references(const json& params) {
    std::optional<SearchTarget> target = searchTarget(params);
    if (!target)
        return "null";
    OpenDocument& document = target->document;
    const QuerySet& queries = target->queries;
    const std::shared_ptr<const ScriptLanguage>& language = document.lists.language;
    // Written out rather than built as JSON values, since a name may be used
    // on thousands of lines: the text nlohmann would write, members sorted.
    std::string locations = "[";
    const auto add = [&](const std::string& uri, const std::vector<ScriptHit>& hits,
                         std::string_view searched) {
        // The brace that ends a location is put on here, so that this text is made once for all
        // hits of a file.
        const std::string uriText =
            json(uri).dump(-1, ' ', false, json::error_handler_t::replace) + "}";
        for (const ScriptHit& hit : hits) {
            const TextRange range = hitRange(hit, searched, encoding_);
            // A hit lies within one line, so one number serves for both its start and its end.
            const std::string line = std::to_string(range.start.line);
            // Before the first location the text is only the opening bracket, of size 1, so only
            // later ones get a leading comma.
            locations += (locations.size() > 1 ? R"(,{"range":{"end":{"character":)"
                                               : R"({"range":{"end":{"character":)") +
                         std::to_string(range.end.character) + R"(,"line":)" + line +
                         R"(},"start":{"character":)" + std::to_string(range.start.character) +
                         R"(,"line":)" + line + R"(}},"uri":)" + uriText;
        }
    };
    const auto addOpen = [&](const std::string& uri, OpenDocument& open) {
        // The target document's language is used even for a document with other lists, as the
        // queries came from that document.
        const std::vector<ScriptHit> hits = hitsIn(open, language, queries);
        add(uri, hits, open.index->text());
    };
    const std::string uri = documentUri(params);
    if (!document.workspace) {
        addOpen(uri, document);
        return locations + "]";
    }
    WorkspaceScripts& workspace = workspaces_.at(*document.workspace);
    workspace.update(language);
    // Open files in their unsaved text, the others as they stand on disk.
    auto open = openRecords(workspace);
    // Stays false when the document is no record of its workspace, or when another open document
    // with the same index took its place in the map; it is then searched at the end.
    bool searchedItself = false;
    for (const WorkspaceScripts::Record& record : workspace.records()) {
        const auto found = open.find(record.index);
        if (found != open.end()) {
            searchedItself = searchedItself || found->second.second == &document;
            addOpen(*found->second.first, *found->second.second);
            open.erase(found);
        } else if (record.script) {
            const std::vector<ScriptHit> hits = record.script->search(language->queries, queries);
            if (!hits.empty())
                add(fileUri(record.path), hits, record.script->text());
        }
    }
    // Records open in the client that are not on disk, and the document
    // itself when it is no record of the workspace.
    for (auto& [index, opened] : open) {
        searchedItself = searchedItself || opened.second == &document;
        addOpen(*opened.first, *opened.second);
    }
    if (!searchedItself)
        addOpen(uri, document);
    return locations + "]";
}

json LanguageServer::documentHighlights(const json& params) {
    std::optional<SearchTarget> target = searchTarget(params);
    if (!target)
        return nullptr;
    OpenDocument& document = target->document;
    json highlights = json::array();
    const std::vector<ScriptHit> hits = hitsIn(document, document.lists.language, target->queries);
    for (const ScriptHit& hit : hits)
        highlights.push_back(
            {{"range", rangeJson(hitRange(hit, document.index->text(), encoding_))}, {"kind", 2}});
    return highlights;
}

// The query may stand anywhere in a record's label, without regard to ASCII case, and an empty one
// matches every record. Each symbol leads to the start of its file.
json LanguageServer::workspaceSymbols(const json& params) {
    std::string query = params.at("query").get<std::string>();
    lowerCaseAscii(query);
    json symbols = json::array();
    const json start = positionJson({0, 0});
    for (auto& [folder, workspace] : workspaces_) {
        workspace.update(workspaceLanguage(folder));
        const auto open = openRecords(workspace);
        for (const WorkspaceScripts::Record& record : workspace.records()) {
            std::string name = record.label;
            lowerCaseAscii(name);
            if (name.find(query) == std::string::npos)
                continue;
            // An open record is given by the URI that the client used for it, so that the symbol
            // leads to the document already open and not to another spelling of its path.
            const auto found = open.find(record.index);
            symbols.push_back(
                {{"name", record.label},
                 {"kind", 24},
                 {"location",
                  {{"uri", found != open.end() ? *found->second.first : fileUri(record.path)},
                   {"range", {{"start", start}, {"end", start}}}}}});
        }
    }
    return symbols;
}

// Does not clamp, because a change reads its positions before the text they refer to exists. A
// missing line or character throws here, which lets change turn down the whole message before any
// edit is made.
LanguageServer::RequestedPosition LanguageServer::requestedPosition(const json& position) {
    RequestedPosition requested;
    requested.at = {positionCoordinate(position.at("line"), requested.negative),
                    positionCoordinate(position.at("character"), requested.negative)};
    return requested;
}

TextPosition LanguageServer::clampedPosition(const std::string& uri, const OpenDocument& document,
                                             const RequestedPosition& requested) {
    const TextPosition at = document.script.clamped(requested.at, encoding_);
    if (requested.negative || at != requested.at)
        log(escapedName(uri) + ": a position " +
            (requested.negative                                 ? "below 0"
             : requested.at.line >= document.script.lineCount() ? "past the document's end"
                                                                : "past its line's end") +
            " read as line " + std::to_string(at.line) + ", character " +
            std::to_string(at.character));
    return at;
}

TextPosition LanguageServer::positionIn(const json& params, const OpenDocument& document,
                                        const json& position) {
    return clampedPosition(documentUri(params), document, requestedPosition(position));
}

TextRange LanguageServer::rangeIn(const json& params, const OpenDocument& document) {
    const json& range = params.at("range");
    return {positionIn(params, document, range.at("start")),
            positionIn(params, document, range.at("end"))};
}

json LanguageServer::positionJson(TextPosition position) const {
    return {{"line", position.line}, {"character", position.character}};
}

json LanguageServer::rangeJson(const TextRange& range) const {
    return {{"start", positionJson(range.start)}, {"end", positionJson(range.end)}};
}

// Bytes that are not valid UTF-8 are replaced; with nlohmann's default handling dump would throw
// on them and the message would be lost.
void LanguageServer::send(const json& message) {
    send_(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

// idText, when there is one, wins over id: it is the id as it stood in the body, kept for ids that
// nlohmann read as floating point.
void LanguageServer::sendError(const json& id, int code, const std::string& message,
                               const std::optional<std::string>& idText) {
    // Members in nlohmann's (sorted) order, the id as the request wrote it.
    const json error = {{"code", code}, {"message", message}};
    send_(R"({"error":)" + error.dump(-1, ' ', false, json::error_handler_t::replace) +
          R"(,"id":)" + idText.value_or(id.dump(-1, ' ', false, json::error_handler_t::replace)) +
          R"(,"jsonrpc":"2.0"})");
}

// Also sends the line to the client, so a handler that logs puts this notification ahead of its
// own answer.
void LanguageServer::log(const std::string& line) {
    log_(line);
    send({{"jsonrpc", "2.0"},
          {"method", "window/logMessage"},
          {"params", {{"type", 3}, {"message", line}}}});
}

} // namespace margrove::tools
