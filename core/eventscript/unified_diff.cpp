#include "core/eventscript/unified_diff.h"

#include <algorithm>
#include <vector>

namespace margrove {

namespace {

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size() - 1);
        lines.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return lines;
}

// Myers' difference algorithm in its linear-space form: each step finds the
// middle snake of a shortest edit script and splits the problem there. It
// marks the lines of a that are removed and the lines of b that are added.
class EditScript {
public:
    EditScript(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b)
        : a_(a), b_(b), removed_(a.size(), false), added_(b.size(), false) {
        const std::size_t most = (a.size() + b.size() + 1) / 2 + 1;
        forward_.resize(2 * most + 3);
        backward_.resize(2 * most + 3);
        compare(0, static_cast<long>(a.size()), 0, static_cast<long>(b.size()));
    }

    const std::vector<bool>& removed() const { return removed_; }
    const std::vector<bool>& added() const { return added_; }

private:
    struct Snake {
        long x1, y1, x2, y2;
    };

    void compare(long aLo, long aHi, long bLo, long bHi) {
        while (aLo < aHi && bLo < bHi && a_[aLo] == b_[bLo])
            ++aLo, ++bLo;
        while (aLo < aHi && bLo < bHi && a_[aHi - 1] == b_[bHi - 1])
            --aHi, --bHi;
        if (aLo == aHi) {
            std::fill(added_.begin() + bLo, added_.begin() + bHi, true);
            return;
        }
        if (bLo == bHi) {
            std::fill(removed_.begin() + aLo, removed_.begin() + aHi, true);
            return;
        }
        const Snake snake = middleSnake(aLo, aHi, bLo, bHi);
        compare(aLo, aLo + snake.x1, bLo, bLo + snake.y1);
        compare(aLo + snake.x2, aHi, bLo + snake.y2, bHi);
    }

    // The snake in the middle of a shortest path from (0, 0) to (n, m) of the
    // part, in the part's coordinates. Forward paths run on diagonals k = x - y;
    // backward paths run over the reversed part, x' counted from the end.
    Snake middleSnake(long aLo, long aHi, long bLo, long bHi) {
        const long n = aHi - aLo;
        const long m = bHi - bLo;
        const long delta = n - m;
        const bool odd = (delta & 1) != 0;
        const long most = (n + m + 1) / 2;
        const long offset = most + 1;
        auto f = [&](long k) -> long& { return forward_[static_cast<std::size_t>(k + offset)]; };
        auto r = [&](long k) -> long& { return backward_[static_cast<std::size_t>(k + offset)]; };
        f(1) = 0;
        r(1) = 0;
        for (long d = 0; d <= most; ++d) {
            for (long k = -d; k <= d; k += 2) {
                long x = (k == -d || (k != d && f(k - 1) < f(k + 1))) ? f(k + 1) : f(k - 1) + 1;
                long y = x - k;
                const long xStart = x, yStart = y;
                while (x < n && y < m && a_[aLo + x] == b_[bLo + y])
                    ++x, ++y;
                f(k) = x;
                const long reverse = delta - k;
                if (odd && reverse >= -(d - 1) && reverse <= d - 1 && x + r(reverse) >= n)
                    return {xStart, yStart, x, y};
            }
            for (long k = -d; k <= d; k += 2) {
                long x = (k == -d || (k != d && r(k - 1) < r(k + 1))) ? r(k + 1) : r(k - 1) + 1;
                long y = x - k;
                const long xStart = x, yStart = y;
                while (x < n && y < m && a_[aHi - 1 - x] == b_[bHi - 1 - y])
                    ++x, ++y;
                r(k) = x;
                const long ahead = delta - k;
                if (!odd && ahead >= -d && ahead <= d && x + f(ahead) >= n)
                    return {n - x, m - y, n - xStart, m - yStart};
            }
        }
        return {0, 0, 0, 0}; // not reached: the paths meet by step most
    }

    const std::vector<std::string_view>& a_;
    const std::vector<std::string_view>& b_;
    std::vector<bool> removed_;
    std::vector<bool> added_;
    std::vector<long> forward_;
    std::vector<long> backward_;
};

enum class Edit : char { Keep = ' ', Remove = '-', Add = '+' };

struct Step {
    Edit edit;
    std::size_t a; // the line of before it stands at
    std::size_t b; // the line of after it stands at
};

std::vector<Step> editSteps(const std::vector<bool>& removed, const std::vector<bool>& added) {
    std::vector<Step> steps;
    std::size_t a = 0, b = 0;
    while (a < removed.size() || b < added.size()) {
        if (a < removed.size() && removed[a]) {
            steps.push_back({Edit::Remove, a++, b});
        } else if (b < added.size() && added[b]) {
            steps.push_back({Edit::Add, a, b++});
        } else {
            steps.push_back({Edit::Keep, a++, b++});
        }
    }
    return steps;
}

// "-3,2", "-3" for one line, "-2,0" for none (the line before the gap).
std::string range(char sign, std::size_t first, std::size_t count) {
    std::string text(1, sign);
    text += std::to_string(count == 0 ? first : first + 1);
    if (count != 1)
        text += ',' + std::to_string(count);
    return text;
}

void appendLine(std::string& out, char sign, std::string_view line) {
    out += sign;
    out += line;
    if (!line.ends_with('\n'))
        out += "\n\\ No newline at end of file\n";
}

} // namespace

std::string unifiedDiff(std::string_view before, std::string_view after, std::size_t context) {
    const std::vector<std::string_view> a = splitLines(before);
    const std::vector<std::string_view> b = splitLines(after);
    const EditScript script(a, b);
    const std::vector<Step> steps = editSteps(script.removed(), script.added());
    std::string out;
    std::size_t at = 0;
    while (at < steps.size()) {
        const auto firstChange =
            std::find_if(steps.begin() + static_cast<std::ptrdiff_t>(at), steps.end(),
                         [](const Step& step) { return step.edit != Edit::Keep; });
        if (firstChange == steps.end())
            break;
        const std::size_t change = static_cast<std::size_t>(firstChange - steps.begin());
        const std::size_t start = change - std::min(context, change - at);
        std::size_t end = change; // one past the hunk's last change
        std::size_t keptRun = 0;
        for (std::size_t i = change; i < steps.size() && keptRun <= 2 * context; ++i) {
            if (steps[i].edit == Edit::Keep) {
                ++keptRun;
            } else {
                keptRun = 0;
                end = i + 1;
            }
        }
        const std::size_t stop = std::min(steps.size(), end + context);
        std::size_t beforeCount = 0, afterCount = 0;
        for (std::size_t i = start; i < stop; ++i) {
            beforeCount += steps[i].edit != Edit::Add;
            afterCount += steps[i].edit != Edit::Remove;
        }
        out += "@@ " + range('-', steps[start].a, beforeCount) + ' ' +
               range('+', steps[start].b, afterCount) + " @@\n";
        for (std::size_t i = start; i < stop; ++i) {
            const Step& step = steps[i];
            appendLine(out, static_cast<char>(step.edit),
                       step.edit == Edit::Add ? b[step.b] : a[step.a]);
        }
        at = stop;
    }
    return out;
}

} // namespace margrove
