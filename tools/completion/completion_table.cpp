#include "tools/completion/completion_table.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace margrove::tools {

namespace {

// How the shell completes a usage line's placeholder: an option's value
// names a folder or the format (--kind), or is a word of its own; an
// argument names a file, a folder, the disc image that a later PATH is
// inside, or is a word (a number, a query).
std::string_view completionKind(std::string_view placeholder, bool optionValue) {
    if (placeholder == "KIND")
        return "kind";
    if (placeholder == "DIR" || placeholder == "FOLDER")
        return "dir";
    if (optionValue || placeholder == "INDEX" || placeholder == "QUERY")
        return "word";
    if (placeholder == "IMAGE")
        return "image";
    if (placeholder == "PATH")
        return "image-path";
    return "file";
}

struct CommandCompletion {
    std::vector<std::string> options;
    std::map<std::string, std::string_view> values; // option -> completion kind
    std::vector<std::string> arguments;             // completion kinds, "..." when repeated
};

std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string_view withoutBrackets(std::string_view word) {
    while (!word.empty() && word.front() == '[')
        word.remove_prefix(1);
    while (!word.empty() && word.back() == ']')
        word.remove_suffix(1);
    return word;
}

CommandCompletion completionOf(const Command& command) {
    CommandCompletion completion;
    for (const OptionSpec& option : command.arguments.options) {
        completion.options.emplace_back(option.name);
        if (option.takesValue)
            completion.values[std::string(option.name)] = "word";
    }
    completion.options.emplace_back("--help");
    const std::vector<std::string_view> usage = wordsOf(command.usage);
    for (std::size_t i = wordsOf(command.name).size(); i < usage.size(); ++i) {
        std::string_view word = withoutBrackets(usage[i]);
        if (word.starts_with('-')) {
            const auto value = completion.values.find(std::string(word));
            if (value != completion.values.end() && i + 1 < usage.size())
                value->second = completionKind(withoutBrackets(usage[++i]), true);
        } else if (!word.empty()) {
            const bool repeated = word.ends_with("...");
            if (repeated)
                word.remove_suffix(3);
            std::string& kind = completion.arguments.emplace_back(completionKind(word, false));
            if (repeated)
                kind.append("...");
        }
    }
    return completion;
}

template <typename Words> std::string joined(const Words& words) {
    std::string text;
    for (const auto& word : words) {
        if (!text.empty())
            text.push_back(' ');
        text.append(word);
    }
    return text;
}

// One bash word in single quotes; the tables hold no quote of their own.
std::string quoted(std::string_view text) {
    std::string word(1, '\'');
    word.append(text);
    word.push_back('\'');
    return word;
}

} // namespace

std::string completionTable(std::span<const std::reference_wrapper<const Command>> commands,
                            std::span<const std::string_view> kindNames) {
    std::vector<std::string_view> commandWords;
    std::map<std::string_view, std::vector<std::string_view>> subcommands;
    std::ostringstream options, values, arguments;
    for (const Command& command : commands) {
        const std::vector<std::string_view> words = wordsOf(command.name);
        if (std::ranges::find(commandWords, words.front()) == commandWords.end())
            commandWords.push_back(words.front());
        if (words.size() > 1)
            subcommands[words.front()].push_back(words[1]);
        const CommandCompletion completion = completionOf(command);
        const std::string name = quoted(command.name);
        options << "    [" << name << "]=" << quoted(joined(completion.options)) << '\n';
        for (const auto& [option, kind] : completion.values)
            values << "    ['" << command.name << ' ' << option << "']=" << kind << '\n';
        arguments << "    [" << name << "]=" << quoted(joined(completion.arguments)) << '\n';
    }
    std::ostringstream table;
    table << "_margrove_lists_commands=" << quoted(joined(commandWords)) << '\n'
          << "declare -gA _margrove_lists_subcommands=(\n";
    for (const auto& [group, names] : subcommands)
        table << "    [" << group << "]=" << quoted(joined(names)) << '\n';
    table << ")\ndeclare -gA _margrove_lists_options=(\n"
          << options.str() << ")\ndeclare -gA _margrove_lists_values=(\n"
          << values.str() << ")\ndeclare -gA _margrove_lists_arguments=(\n"
          << arguments.str() << ")\n_margrove_lists_kinds=" << quoted(joined(kindNames)) << '\n';
    return table.str();
}

} // namespace margrove::tools
