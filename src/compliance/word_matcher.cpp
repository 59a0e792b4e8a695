#include "compliance/word_matcher.hpp"

#include <algorithm>
#include <deque>
#include <map>

namespace compliance {

WordMatcher::WordMatcher(std::span<const std::string> words) {
    for (const std::string& word : words)
        if (!word.empty()) sorted_.push_back(word);
    std::sort(sorted_.begin(), sorted_.end());
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
    if (sorted_.empty()) return;

    // 1. The trie, with its children in ordered maps while it grows.
    std::vector<std::map<unsigned char, std::uint32_t>> children(1);
    std::vector<bool> ends(1, false);
    for (const std::string& word : sorted_) {
        std::uint32_t state = 0;
        for (const char ch : word) {
            const auto byte = static_cast<unsigned char>(ch);
            auto found = children[state].find(byte);
            if (found == children[state].end()) {
                const auto made = static_cast<std::uint32_t>(children.size());
                children[state].emplace(byte, made);
                children.emplace_back();
                ends.push_back(false);
                state = made;
            } else {
                state = found->second;
            }
        }
        ends[state] = true;
    }

    // 2. Flattened: each state's edges in one sorted run of edges_.
    states_.resize(children.size());
    for (std::size_t s = 0; s < children.size(); ++s) {
        states_[s].firstEdge = static_cast<std::uint32_t>(edges_.size());
        states_[s].edgeCount = static_cast<std::uint32_t>(children[s].size());
        states_[s].accepting = ends[s];
        for (const auto& [byte, to] : children[s]) edges_.push_back(Edge{byte, to});
    }
    children.clear();

    // 3. Suffix links breadth first; a state accepts when its link does. The root's table is
    // filled in full so that a search from the root never falls back.
    rootNext_.fill(0);
    std::deque<std::uint32_t> queue;
    const State& root = states_[0];
    for (std::uint32_t e = root.firstEdge; e < root.firstEdge + root.edgeCount; ++e) {
        rootNext_[edges_[e].byte] = edges_[e].to;
        states_[edges_[e].to].link = 0;
        queue.push_back(edges_[e].to);
    }
    while (!queue.empty()) {
        const std::uint32_t s = queue.front();
        queue.pop_front();
        const State from = states_[s];
        for (std::uint32_t e = from.firstEdge; e < from.firstEdge + from.edgeCount; ++e) {
            const unsigned char byte = edges_[e].byte;
            const std::uint32_t to = edges_[e].to;
            std::uint32_t fallback = from.link;
            const Edge* hit = nullptr;
            while (fallback != 0 && (hit = child(states_[fallback], byte)) == nullptr)
                fallback = states_[fallback].link;
            const std::uint32_t link = fallback != 0 ? hit->to : rootNext_[byte];
            states_[to].link = link;
            if (states_[link].accepting) states_[to].accepting = true;
            queue.push_back(to);
        }
    }
}

const WordMatcher::Edge* WordMatcher::child(const State& state, unsigned char byte) const {
    const Edge* first = edges_.data() + state.firstEdge;
    const Edge* last = first + state.edgeCount;
    const Edge* at = std::lower_bound(first, last, byte,
                                      [](const Edge& e, unsigned char b) { return e.byte < b; });
    return at != last && at->byte == byte ? at : nullptr;
}

bool WordMatcher::containsAny(std::string_view text) const {
    if (states_.empty()) return false;
    // Each byte moves one step forward and at most as many links back as steps taken before,
    // so the walk is linear in the text's length.
    std::uint32_t state = 0;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        while (state != 0) {
            if (const Edge* hit = child(states_[state], byte)) {
                state = hit->to;
                break;
            }
            state = states_[state].link;
        }
        if (state == 0) state = rootNext_[byte];
        if (states_[state].accepting) return true;
    }
    return false;
}

bool WordMatcher::isWord(std::string_view text) const {
    return std::binary_search(sorted_.begin(), sorted_.end(), text, std::less<>{});
}

}  // namespace compliance
