// margrove-lists lsp as an editor meets it, over pipes: one typed character
// sent as didChange until its publishDiagnostics comes back, on a one-line
// script, a script that fills a record and one of 100,000 lines; a request
// the server refuses at once (the cost of framing and JSON alone); and the
// peak memory the long script adds over the short one. Run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving for
// medians of interleaved runs.

#include "bench/bench_failure.h"
#include "tools/lsp/lsp_framing.h"

#include <benchmark/benchmark.h>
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
    bool open(const std::string& text) {
        send({{"jsonrpc", "2.0"},
              {"id", 0},
              {"method", "initialize"},
              {"params", {{"capabilities", json::object()}}}});
        send({{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params",
               {{"textDocument",
                 {{"uri", Uri}, {"languageId", "margrove"}, {"version", 1}, {"text", text}}}}}});
        return awaitDiagnostics();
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
