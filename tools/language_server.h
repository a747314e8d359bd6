#pragma once

#include "core/langserv/script_document.h"
#include "tools/document_lists.h"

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
    };
    struct OpenDocument {
        std::optional<std::string> path;
        DocumentLists lists;
        ScriptDocument script;
    };

    void handleRequest(const nlohmann::json& id, const std::string& method,
                       const nlohmann::json& params);
    void handleNotification(const std::string& method, const nlohmann::json& params);
    nlohmann::json answer(const std::string& method, const nlohmann::json& params);

    nlohmann::json initialize(const nlohmann::json& params);
    void open(const nlohmann::json& params);
    void change(const nlohmann::json& params);
    // Looks at the document's lists again (reloaded: tables already loaded
    // again for it), following any change.
    void refreshLists(const std::string& uri, OpenDocument& document, bool reloaded);
    void publishDiagnostics(const std::string& uri, const OpenDocument& document);

    nlohmann::json hover(const nlohmann::json& params);
    nlohmann::json signatureHelp(const nlohmann::json& params);
    nlohmann::json completion(const nlohmann::json& params);
    nlohmann::json inlayHints(const nlohmann::json& params);
    nlohmann::json semanticTokens(const nlohmann::json& params);
    nlohmann::json codeActions(const nlohmann::json& params);

    // The open document a request names, when it has lists.
    OpenDocument* served(const nlohmann::json& params);
    TextPosition positionIn(const nlohmann::json& position) const;
    nlohmann::json positionJson(TextPosition position) const;
    nlohmann::json rangeJson(const TextRange& range) const;

    void send(const nlohmann::json& message);
    void sendError(const nlohmann::json& id, int code, const std::string& message);
    void log(const std::string& line);

    ListsForDocuments& lists_;
    Sender send_;
    Logger log_;
    std::deque<Queued> queue_;
    std::map<std::string, OpenDocument> documents_;
    PositionEncoding encoding_ = PositionEncoding::Utf16;
    bool snippets_ = false;
    bool initialized_ = false;
    bool shutDown_ = false;
    std::optional<int> exitCode_;
};

// Whether a JSON text nests arrays and objects deeper than depth, counted
// outside strings, without parsing it.
bool nestsDeeperThan(std::string_view text, std::size_t depth);

// The path of a "file:" URI, percent escapes decoded; nothing for another URI.
std::optional<std::string> pathOfFileUri(std::string_view uri);

} // namespace margrove::tools
