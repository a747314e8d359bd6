// margrove-lists lsp as an editor meets it, over pipes: one typed character
// sent as didChange until its publishDiagnostics comes back, on a one-line
// script, a script that fills a record and one of 100,000 lines; a request
// the server refuses at once (the cost of framing and JSON alone); and the
// peak memory the long script adds over the short one. Run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving for
// medians of interleaved runs.

#include "bench/bench_failure.h"
#include "support/temp_folder.h"
#include "tools/lsp/lsp_framing.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace margrove {
namespace {

using nlohmann::json;

constexpr const char* Uri = "file:///bench/000.mgs";

// A running server with its pipes.
class ServerProcess {
public:
    ServerProcess() {
        int toServer[2], fromServer[2];
        if (::pipe(toServer) != 0 || ::pipe(fromServer) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toServer[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromServer[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, toServer[1]);
        posix_spawn_file_actions_addclose(&actions, fromServer[0]);
        std::string tool = MARGROVE_LISTS_TOOL, command = "lsp", folder = MARGROVE_SAMPLES_DIR;
        char* arguments[] = {tool.data(), command.data(), folder.data(), nullptr};
        if (posix_spawn(&pid_, tool.c_str(), &actions, nullptr, arguments, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toServer[0]);
        ::close(fromServer[1]);
        in_ = toServer[1];
        out_ = fromServer[0];
    }
    ~ServerProcess() {
        ::close(in_);
        ::close(out_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return pid_ > 0; }

    void send(const json& message) {
        const std::string framed = tools::framedMessage(message.dump());
        std::size_t written = 0;
        while (written < framed.size()) {
            const ssize_t count = ::write(in_, framed.data() + written, framed.size() - written);
            if (count <= 0)
                return;
            written += static_cast<std::size_t>(count);
        }
    }

    // Reads messages until one that satisfies done; false when the server ends first.
    template <typename Done> bool readUntil(Done done) {
        for (;;) {
            while (std::optional<std::string> body = framer_.nextBody())
                if (done(json::parse(*body)))
                    return true;
            char buffer[65536];
            const ssize_t count = ::read(out_, buffer, sizeof buffer);
            if (count <= 0)
                return false;
            framer_.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
        }
    }

    bool awaitDiagnostics() {
        return readUntil([](const json& message) {
            return message.value("method", "") == "textDocument/publishDiagnostics";
        });
    }

    // Starts a session with the document open and its first diagnostics read.
    bool open(const std::string& text, const std::string& uri = Uri) {
        send({{"jsonrpc", "2.0"},
              {"id", 0},
              {"method", "initialize"},
              {"params", {{"capabilities", json::object()}}}});
        send({{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params",
               {{"textDocument",
                 {{"uri", uri}, {"languageId", "margrove"}, {"version", 1}, {"text", text}}}}}});
        return awaitDiagnostics();
    }

    // Sends a request and reads until its answer, which it gives; null when
    // the server ends first.
    json ask(int id, const std::string& method, const json& params) {
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        json answer;
        if (!readUntil([&](const json& message) {
                if (message.value("id", -1) != id)
                    return false;
                answer = message;
                return true;
            }))
            return nullptr;
        return answer;
    }

    // The largest resident set the server has had, in bytes.
    long long peakResidentBytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string word;
        while (status >> word)
            if (word == "VmHWM:") {
                long long kilobytes = 0;
                status >> kilobytes;
                return kilobytes * 1024;
            }
        return 0;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    tools::MessageFramer framer_;
};

std::string validLines(std::size_t count) {
    std::string text;
    for (std::size_t line = 0; line < count; ++line)
        text += "BlackOut(00030)\n";
    return text;
}

// BlackOut takes 3 bytes: 2730 of them and two more bytes fill 8192.
std::string fullRecord() {
    return validLines(2730) + ".bytes 00 00\n";
}

json typed(int version, bool insert) {
    const json start = {{"line", 0}, {"character", 0}};
    const json end = {{"line", 0}, {"character", insert ? 0 : 1}};
    json change = json::object();
    change["range"] = {{"start", start}, {"end", end}};
    change["text"] = insert ? " " : "";
    json params = json::object();
    params["textDocument"] = {{"uri", Uri}, {"version", version}};
    params["contentChanges"] = json::array({change});
    return {{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"}, {"params", params}};
}

// One keystroke at the start of the first line, typed and taken back in turn,
// so that every line's offset moves and the document stays the same.
void keystroke(benchmark::State& state, const std::string& text) {
    ServerProcess server;
    if (!server.running() || !server.open(text))
        return bench::failBenchmark(state, "the server did not start");
    int version = 1;
    for (auto _ : state) {
        ++version;
        server.send(typed(version, version % 2 == 0));
        if (!server.awaitDiagnostics())
            return bench::failBenchmark(state, "no diagnostics came back");
    }
}

void BM_LspKeystrokeOneLine(benchmark::State& state) {
    keystroke(state, "BlackOut(00030)\n");
}
BENCHMARK(BM_LspKeystrokeOneLine)->Unit(benchmark::kMicrosecond);

void BM_LspKeystrokeFullRecord(benchmark::State& state) {
    keystroke(state, fullRecord());
}
BENCHMARK(BM_LspKeystrokeFullRecord)->Unit(benchmark::kMicrosecond);

void BM_LspKeystroke100000Lines(benchmark::State& state) {
    keystroke(state, validLines(100000));
}
BENCHMARK(BM_LspKeystroke100000Lines)->Unit(benchmark::kMicrosecond);

void BM_LspRefusedRequest(benchmark::State& state) {
    ServerProcess server;
    if (!server.running() || !server.open("BlackOut(00030)\n"))
        return bench::failBenchmark(state, "the server did not start");
    int id = 0;
    for (auto _ : state) {
        ++id;
        server.send({{"jsonrpc", "2.0"}, {"id", id}, {"method", "margrove/refused"}});
        if (!server.readUntil([&](const json& message) { return message.value("id", -1) == id; }))
            return bench::failBenchmark(state, "no answer came back");
    }
}
BENCHMARK(BM_LspRefusedRequest)->Unit(benchmark::kMicrosecond);

// The sample event file unpacked into a temporary folder, as a modder's
// workspace: 500 record scripts and platform.txt.
class UnpackedSamples {
public:
    UnpackedSamples() {
        std::string tool = MARGROVE_LISTS_TOOL, command = "unpack", lists = MARGROVE_SAMPLES_DIR,
                    file = lists + "/TEST.EVT", target = folder();
        char* arguments[] = {tool.data(), command.data(), lists.data(),
                             file.data(), target.data(),  nullptr};
        pid_t pid = -1;
        int status = -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, arguments, environ) == 0)
            ::waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        unpacked_ = status == 0;
    }

    bool unpacked() const { return unpacked_; }
    std::string folder() const { return temp_.file("events"); }
    std::string uri(const std::string& name) const { return "file://" + folder() + "/" + name; }
    std::string read(const std::string& name) const { return temp_.read("events/" + name); }

private:
    testing::TempFolder temp_;
    bool unpacked_ = false;
};

json referencesAt(const std::string& uri, int line, int character) {
    return {{"textDocument", {{"uri", uri}}},
            {"position", {{"line", line}, {"character", character}}},
            {"context", {{"includeDeclaration", true}}}};
}

// In 000.mgs, line 2 is "ChangeMap(012,001,00)": Map ID 12 stands in 125
// records. Line 16 is "DisplayMessage(0000,...)", and Dialog ID 0 only there
// and on line 18.
constexpr int MapIdLine = 2, MapIdCharacter = 11;
constexpr int DialogIdLine = 16, DialogIdCharacter = 16;

// The first references request of a session on a value, timed alone: each
// iteration starts a server, opens 000.mgs and waits for its diagnostics, by
// which time the workspace is indexed. Argument 0 asks for Dialog ID 0 (two
// locations), 1 for Map ID 12 (125).
void BM_LspReferencesFirst(benchmark::State& state) {
    const UnpackedSamples samples;
    if (!samples.unpacked())
        return bench::failBenchmark(state, "the sample event file was not unpacked");
    const std::string uri = samples.uri("000.mgs"), text = samples.read("000.mgs");
    const bool mapId = state.range(0) == 1;
    const json params = mapId ? referencesAt(uri, MapIdLine, MapIdCharacter)
                              : referencesAt(uri, DialogIdLine, DialogIdCharacter);
    std::size_t found = 0;
    for (auto _ : state) {
        ServerProcess server;
        if (!server.running() || !server.open(text, uri))
            return bench::failBenchmark(state, "the server did not start");
        const auto start = std::chrono::steady_clock::now();
        const json answer = server.ask(1, "textDocument/references", params);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        found = answer.is_object() && answer["result"].is_array() ? answer["result"].size() : 0;
    }
    if (found != (mapId ? 125 : 2))
        return bench::failBenchmark(state, "the value was not found where it stands");
}
BENCHMARK(BM_LspReferencesFirst)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same references request, for a value with two hits, again and again.
void BM_LspReferencesRepeated(benchmark::State& state) {
    const UnpackedSamples samples;
    if (!samples.unpacked())
        return bench::failBenchmark(state, "the sample event file was not unpacked");
    const std::string uri = samples.uri("000.mgs");
    ServerProcess server;
    if (!server.running() || !server.open(samples.read("000.mgs"), uri))
        return bench::failBenchmark(state, "the server did not start");
    const json params = referencesAt(uri, DialogIdLine, DialogIdCharacter);
    int id = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const json answer = server.ask(++id, "textDocument/references", params);
        found = answer.is_object() && answer["result"].is_array() ? answer["result"].size() : 0;
    }
    if (found != 2)
        return bench::failBenchmark(state, "Dialog ID 0 was not found twice");
}
BENCHMARK(BM_LspReferencesRepeated)->Unit(benchmark::kMicrosecond);

// Peak memory with the 100,000-line script open, less that with one line,
// against the long script's size.
void BM_LspPeakMemory(benchmark::State& state) {
    const std::string text = validLines(100000);
    long long difference = 0;
    for (auto _ : state) {
        ServerProcess small, large;
        if (!small.running() || !large.running() || !small.open("BlackOut(00030)\n") ||
            !large.open(text))
            return bench::failBenchmark(state, "the server did not start");
        difference = large.peakResidentBytes() - small.peakResidentBytes();
    }
    state.counters["rss_difference_bytes"] = static_cast<double>(difference);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.counters["difference_per_text_byte"] =
        static_cast<double>(difference) / static_cast<double>(text.size());
}
BENCHMARK(BM_LspPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace margrove
