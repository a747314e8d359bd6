#include "tools/language_server.h"

#include "core/langserv/closest_names.h"
#include "core/langserv/completion_items.h"
#include "core/langserv/document_diagnostics.h"
#include "core/langserv/hover_help.h"
#include "core/langserv/inlay_hints.h"
#include "core/langserv/semantic_tokens.h"
#include "core/langserv/signature_help.h"
#include "core/platform/ansi_code_page.h"
#include "core/reflists/reference_tables.h"
#include "tools/commands.h"

#include <array>

namespace margrove::tools {

using nlohmann::json;

namespace {

constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int ServerNotInitialized = -32002;
constexpr int RequestCancelled = -32800;

constexpr std::size_t MaxNesting = 64;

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
    static const auto language = std::make_shared<const ScriptLanguage>(
        std::make_unique<const ReferenceTableSet>(), ansiCodePage());
    return language;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string documentUri(const json& params) {
    return params.at("textDocument").at("uri").get<std::string>();
}

} // namespace

bool nestsDeeperThan(std::string_view text, std::size_t depth) {
    std::size_t level = 0;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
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
            --level;
        }
    }
    return false;
}

std::optional<std::string> pathOfFileUri(std::string_view uri) {
    constexpr std::string_view Scheme = "file://";
    if (!uri.starts_with(Scheme))
        return std::nullopt;
    uri.remove_prefix(Scheme.size());
    if (uri.starts_with("localhost/"))
        uri.remove_prefix(9);
    if (!uri.starts_with('/'))
        return std::nullopt;
    std::string path;
    for (std::size_t at = 0; at < uri.size(); ++at) {
        if (uri[at] == '%' && at + 2 < uri.size() && hexValue(uri[at + 1]) >= 0 &&
            hexValue(uri[at + 2]) >= 0) {
            path += static_cast<char>(hexValue(uri[at + 1]) * 16 + hexValue(uri[at + 2]));
            at += 2;
        } else {
            path += uri[at];
        }
    }
    return path;
}

LanguageServer::LanguageServer(ListsForDocuments& lists, Sender send, Logger log)
    : lists_(lists), send_(std::move(send)), log_(std::move(log)) {}

void LanguageServer::receive(std::string_view body) {
    if (nestsDeeperThan(body, MaxNesting)) {
        queue_.push_back(
            {json(), false,
             "the message nests deeper than " + std::to_string(MaxNesting) + " levels"});
        return;
    }
    json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        queue_.push_back({json(), false, "the message is not JSON"});
        return;
    }
    if (message.is_object() && message.value("method", json()) == "$/cancelRequest") {
        const json id = message.value("params", json::object()).value("id", json());
        for (Queued& queued : queue_)
            if (!queued.parseError && queued.message.is_object() &&
                queued.message.contains("method") && queued.message.value("id", json()) == id &&
                !id.is_null())
                queued.cancelled = true;
        return;
    }
    queue_.push_back({std::move(message), false, std::nullopt});
}

void LanguageServer::processNext() {
    const Queued queued = std::move(queue_.front());
    queue_.pop_front();
    if (queued.parseError)
        return sendError(nullptr, ParseError, *queued.parseError);
    const json& message = queued.message;
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        // A response to a request of ours: the server makes none.
        if (message.is_object() && message.contains("id") && !message.contains("result") &&
            !message.contains("error"))
            sendError(message["id"], InvalidRequest, "a request without a method");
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
    if (queued.cancelled)
        return sendError(message["id"], RequestCancelled, "the request was cancelled");
    handleRequest(message["id"], method, params);
}

void LanguageServer::handleRequest(const json& id, const std::string& method, const json& params) {
    if (shutDown_)
        return sendError(id, InvalidRequest, "the server has been shut down");
    if (!initialized_ && method != "initialize")
        return sendError(id, ServerNotInitialized, "the server is not initialized");
    if (initialized_ && method == "initialize")
        return sendError(id, InvalidRequest, "the server is already initialized");
    try {
        json result = answer(method, params);
        if (result.is_discarded())
            return sendError(id, MethodNotFound, "unknown method " + method);
        send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
    } catch (const json::exception& error) {
        sendError(id, InvalidParams, std::string("invalid parameters: ") + error.what());
    }
}

json LanguageServer::answer(const std::string& method, const json& params) {
    if (method == "initialize")
        return initialize(params);
    if (method == "shutdown") {
        shutDown_ = true;
        return nullptr;
    }
    if (method == "textDocument/hover")
        return hover(params);
    if (method == "textDocument/signatureHelp")
        return signatureHelp(params);
    if (method == "textDocument/completion")
        return completion(params);
    if (method == "textDocument/inlayHint")
        return inlayHints(params);
    if (method == "textDocument/semanticTokens/full")
        return semanticTokens(params);
    if (method == "textDocument/codeAction")
        return codeActions(params);
    return json(json::value_t::discarded);
}

void LanguageServer::handleNotification(const std::string& method, const json& params) {
    if (method == "exit") {
        exitCode_ = shutDown_ ? 0 : 1;
        return;
    }
    if (!initialized_ || shutDown_)
        return;
    try {
        if (method == "textDocument/didOpen")
            open(params);
        else if (method == "textDocument/didChange")
            change(params);
        else if (method == "textDocument/didClose")
            documents_.erase(documentUri(params));
    } catch (const json::exception& error) {
        log(method + " ignored: " + error.what());
    }
}

json LanguageServer::initialize(const json& params) {
    const json capabilities = params.value("capabilities", json::object());
    const json offered =
        capabilities.value("general", json::object()).value("positionEncodings", json::array());
    encoding_ = PositionEncoding::Utf16;
    bool chosen = false;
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
    json tokenTypes = json::array();
    for (const std::string_view name : SemanticTokenNames)
        tokenTypes.push_back(name);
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
          {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}}},
        {"serverInfo", {{"name", ToolName}, {"version", MARGROVE_VERSION}}},
    };
}

void LanguageServer::open(const json& params) {
    const json& item = params.at("textDocument");
    const std::string uri = item.at("uri");
    const std::optional<std::string> path = pathOfFileUri(uri);
    // The lists first, so that the text is encoded once, with them.
    bool reloaded = false;
    DocumentLists lists = lists_.listsFor(path, {}, reloaded);
    const std::shared_ptr<const ScriptLanguage> language =
        lists.language ? lists.language : noLanguage();
    OpenDocument document{
        path, {}, ScriptDocument(item.at("text").get_ref<const std::string&>(), language)};
    documents_.erase(uri);
    auto& opened = documents_.emplace(uri, std::move(document)).first->second;
    refreshLists(uri, opened, reloaded);
    publishDiagnostics(uri, opened);
}

void LanguageServer::change(const json& params) {
    const std::string uri = documentUri(params);
    const auto found = documents_.find(uri);
    if (found == documents_.end())
        return log(uri + ": a change of a document that is not open, ignored");
    OpenDocument& document = found->second;
    for (const json& change : params.at("contentChanges")) {
        const std::string& text = change.at("text").get_ref<const std::string&>();
        if (change.contains("range"))
            document.script.replace(
                {positionIn(change["range"].at("start")), positionIn(change["range"].at("end"))},
                text, encoding_);
        else
            document.script.setText(text);
    }
    refreshLists(uri, document, false);
    publishDiagnostics(uri, document);
}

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
            log(uri + ": lists with " +
                std::to_string(
                    lists.language->instructions.decodableNamesStartingWith(u"").size()) +
                " instructions" + (reloaded ? ", loaded again" : "") + ", records of " +
                std::to_string(lists.recordSize) + " bytes");
        else
            log(uri + ": no lists loaded");
    }
    document.lists = std::move(lists);
    // The other documents of a folder whose lists changed follow them.
    if (!reloaded)
        return;
    for (auto& [otherUri, other] : documents_)
        if (&other != &document && other.lists.folder == document.lists.folder &&
            other.lists.language && other.lists.language != document.lists.language) {
            other.lists.language = document.lists.language;
            other.script.setLanguage(document.lists.language);
            publishDiagnostics(otherUri, other);
        }
}

void LanguageServer::publishDiagnostics(const std::string& uri, const OpenDocument& document) {
    json diagnostics = json::array();
    if (!document.lists.language) {
        std::string message = "no lists loaded; looked in:";
        for (const std::string& failure : document.lists.failures)
            message += "\n" + failure;
        diagnostics.push_back({{"range", rangeJson({{0, 0}, {0, 0}})},
                               {"severity", 1},
                               {"source", ToolName},
                               {"message", message}});
    } else {
        for (const Diagnostic& diagnostic :
             documentDiagnostics(document.script, document.lists.recordSize, encoding_))
            diagnostics.push_back({{"range", rangeJson(diagnostic.range)},
                                   {"severity", 1},
                                   {"source", ToolName},
                                   {"message", diagnostic.message}});
    }
    // Sent after every keystroke, so written out here rather than built as a
    // JSON object first: the same text, members in nlohmann's (sorted) order.
    send_(
        R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":)" +
        diagnostics.dump(-1, ' ', false, json::error_handler_t::replace) + R"(,"uri":)" +
        json(uri).dump(-1, ' ', false, json::error_handler_t::replace) + "}}");
}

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
    const std::optional<HoverHelp> help =
        hoverHelp(document->script, positionIn(params.at("position")), encoding_);
    if (!help)
        return nullptr;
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
    const std::optional<SignatureHelp> help =
        margrove::signatureHelp(document->script, positionIn(params.at("position")), encoding_);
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
        completions(document->script, positionIn(params.at("position")), encoding_, snippets_);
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
    const json& range = params.at("range");
    for (const InlayHint& hint :
         margrove::inlayHints(document->script, range.at("start").at("line").get<std::size_t>(),
                              range.at("end").at("line").get<std::size_t>(), encoding_)) {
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
    const json& range = params.at("range");
    for (const NameFix& fix :
         unknownNameFixes(document->script, range.at("start").at("line").get<std::size_t>(),
                          range.at("end").at("line").get<std::size_t>(), encoding_))
        actions.push_back(
            {{"title", "Replace '" + fix.unknownName + "' with '" + fix.replacement + "'"},
             {"kind", "quickfix"},
             {"edit",
              {{"changes",
                {{uri, {{{"range", rangeJson(fix.range)}, {"newText", fix.replacement}}}}}}}}});
    return actions;
}

TextPosition LanguageServer::positionIn(const json& position) const {
    return {position.at("line").get<std::size_t>(), position.at("character").get<std::size_t>()};
}

json LanguageServer::positionJson(TextPosition position) const {
    return {{"line", position.line}, {"character", position.character}};
}

json LanguageServer::rangeJson(const TextRange& range) const {
    return {{"start", positionJson(range.start)}, {"end", positionJson(range.end)}};
}

void LanguageServer::send(const json& message) {
    send_(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void LanguageServer::sendError(const json& id, int code, const std::string& message) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void LanguageServer::log(const std::string& line) {
    log_(line);
    send({{"jsonrpc", "2.0"},
          {"method", "window/logMessage"},
          {"params", {{"type", 3}, {"message", line}}}});
}

} // namespace margrove::tools
