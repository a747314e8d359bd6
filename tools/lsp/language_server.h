#pragma once

#include "core/langserv/script_document.h"
#include "core/langserv/workspace_scripts.h"
#include "tools/lsp/document_lists.h"

#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace margrove::tools {

// The protocol core of the language server: JSON-RPC bodies in, JSON-RPC
// bodies out through send, in the order they are answered. Bodies are queued
// as they are read, so that a $/cancelRequest read later still reaches a
// request that waits; processNext answers them one at a time.
class LanguageServer {
public:
    using Sender = std::function<void(const std::string& body)>;
    using Logger = std::function<void(const std::string& line)>;

    // The lists finder outlives the server; a fuzzer shares one between runs.
    LanguageServer(ListsForDocuments& lists, Sender send, Logger log);

    // Takes one message body as read.
    void receive(std::string_view body);
    bool hasQueued() const { return !queue_.empty(); }
    // Answers or handles the oldest queued message.
    void processNext();
    // The process's exit code once "exit" has been handled.
    std::optional<int> exitCode() const { return exitCode_; }

private:
    struct Queued {
        nlohmann::json message;
        bool cancelled = false;
        std::optional<std::string> parseError;
        std::optional<std::string> idText; // a floating-point id, as written
    };
    // One method the server knows: a request's or a notification's handler.
    struct Method {
        std::string_view name;
        nlohmann::json (LanguageServer::*request)(const nlohmann::json& params) = nullptr;
        void (LanguageServer::*notification)(const nlohmann::json& params) = nullptr;
        bool takesParams = true; // false: any params are ignored
        // A request whose result may be long, written as JSON text at once.
        std::string (LanguageServer::*writtenRequest)(const nlohmann::json& params) = nullptr;
    };
    static const Method* methodNamed(std::string_view name);
    struct OpenDocument {
        std::optional<std::string> path;
        DocumentLists lists;
        ScriptDocument script;
        std::optional<std::string> workspace; // the folder, for a document that is a file
        // The text as last searched, made again after a change, with the
        // language it was made with.
        std::optional<ScriptIndex> index;
        std::shared_ptr<const ScriptLanguage> indexedWith;
    };

    void handleRequest(const Queued& queued, const std::string& method,
                       const nlohmann::json& params);
    void handleNotification(const std::string& method, const nlohmann::json& params);
    void cancel(const nlohmann::json& params);

    nlohmann::json initialize(const nlohmann::json& params);
    nlohmann::json shutdown(const nlohmann::json& params);
    void exit(const nlohmann::json& params);
    void open(const nlohmann::json& params);
    void change(const nlohmann::json& params);
    void close(const nlohmann::json& params);
    // Frees the tables of the lists that no open document uses.
    void releaseUnusedLists();
    // Looks at the document's lists again (reloaded: tables already loaded
    // again for it), following any change.
    void refreshLists(const std::string& uri, OpenDocument& document, bool reloaded);
    void publishDiagnostics(const std::string& uri, const OpenDocument& document);
    void sendDiagnostics(const std::string& uri, const nlohmann::json& diagnostics);

    nlohmann::json hover(const nlohmann::json& params);
    nlohmann::json signatureHelp(const nlohmann::json& params);
    nlohmann::json completion(const nlohmann::json& params);
    nlohmann::json inlayHints(const nlohmann::json& params);
    nlohmann::json semanticTokens(const nlohmann::json& params);
    nlohmann::json codeActions(const nlohmann::json& params);
    std::string references(const nlohmann::json& params);
    nlohmann::json documentHighlights(const nlohmann::json& params);
    nlohmann::json workspaceSymbols(const nlohmann::json& params);

    // The document that params name and the query at their position: nothing
    // where no name or value is.
    struct SearchTarget {
        OpenDocument& document;
        QuerySet queries;
    };
    std::optional<SearchTarget> searchTarget(const nlohmann::json& params);
    // The hits of queries (of language) in the document's own text.
    std::vector<ScriptHit> hitsIn(OpenDocument& document,
                                  const std::shared_ptr<const ScriptLanguage>& language,
                                  const QuerySet& queries);
    // The language of an open document of the workspace, null when none is open.
    std::shared_ptr<const ScriptLanguage> workspaceLanguage(const std::string& folder) const;
    // The open documents that are record files of the workspace, by record index.
    std::map<std::size_t, std::pair<const std::string*, OpenDocument*>>
    openRecords(const WorkspaceScripts& workspace);

    // The open document a request names, when it has lists.
    OpenDocument* served(const nlohmann::json& params);
    // A position as a message gives it, before it is clamped into the document.
    struct RequestedPosition {
        TextPosition at;
        bool negative = false; // a line or character below 0, read as 0
    };
    static RequestedPosition requestedPosition(const nlohmann::json& position);
    // The position clamped into the document, with a log line when it was not in it.
    TextPosition clampedPosition(const std::string& uri, const OpenDocument& document,
                                 const RequestedPosition& requested);
    // A position of the document that params name, clamped into it.
    TextPosition positionIn(const nlohmann::json& params, const OpenDocument& document,
                            const nlohmann::json& position);
    // The "range" of params, clamped into the document.
    TextRange rangeIn(const nlohmann::json& params, const OpenDocument& document);
    nlohmann::json positionJson(TextPosition position) const;
    nlohmann::json rangeJson(const TextRange& range) const;

    void send(const nlohmann::json& message);
    // idText: the id as written, for an id that JSON values cannot keep exactly.
    void sendError(const nlohmann::json& id, int code, const std::string& message,
                   const std::optional<std::string>& idText = std::nullopt);
    void log(const std::string& line);

    ListsForDocuments& lists_;
    Sender send_;
    Logger log_;
    std::deque<Queued> queue_;
    std::map<std::string, OpenDocument> documents_;
    // Every workspace a document has been opened in, by folder.
    std::map<std::string, WorkspaceScripts> workspaces_;
    PositionEncoding encoding_ = PositionEncoding::Utf16;
    bool snippets_ = false;
    bool initialized_ = false;
    bool shutDown_ = false;
    std::optional<int> exitCode_;
};

// Whether a JSON text nests arrays and objects deeper than depth, counted
// outside strings, without parsing it.
bool nestsDeeperThan(std::string_view text, std::size_t depth);

} // namespace margrove::tools
