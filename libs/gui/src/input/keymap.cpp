// Key contexts, their predicates, and the key map's choice of binding.
#include <gui/keymap.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace gui {

KeyContext KeyContext::parse(std::string_view text)
{
    KeyContext context;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        auto const word = text.substr(start, end - start);
        if (!word.empty()) {
            auto const equals = word.find('=');
            if (equals == std::string_view::npos)
                context.add(std::string(word));
            else
                context.set(std::string(word.substr(0, equals)), std::string(word.substr(equals + 1)));
        }
        start = end + 1;
    }
    return context;
}

void KeyContext::add(std::string identifier)
{
    if (!contains(identifier))
        m_identifiers.push_back(std::move(identifier));
}

void KeyContext::set(std::string key, std::string value)
{
    for (auto& pair : m_pairs) {
        if (pair.first == key) {
            pair.second = std::move(value);
            return;
        }
    }
    m_pairs.emplace_back(std::move(key), std::move(value));
}

bool KeyContext::contains(std::string_view identifier) const
{
    return std::find(m_identifiers.begin(), m_identifiers.end(), identifier) != m_identifiers.end();
}

std::optional<std::string_view> KeyContext::get(std::string_view key) const
{
    for (auto const& [name, value] : m_pairs) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

struct KeyContextPredicate::Node {
    enum class Kind { Identifier, Equal, NotEqual, Not, And, Or };
    Kind kind;
    std::string name;
    std::string value;
    std::shared_ptr<Node const> left;
    std::shared_ptr<Node const> right;
};

namespace {

using Node = KeyContextPredicate::Node;

bool word_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// Recursive descent over: or := and ("||" and)*, and := unary ("&&" unary)*,
// unary := "!" unary | "(" or ")" | word [("==" | "!=") word].
class PredicateParser {
public:
    explicit PredicateParser(std::string_view text)
        : m_text(text)
    {
    }

    std::variant<std::shared_ptr<Node const>, KeyContextError> parse()
    {
        auto node = parse_or();
        skip_spaces();
        if (!m_error && m_at < m_text.size())
            fail("unexpected \"" + std::string(m_text.substr(m_at)) + "\"");
        if (m_error)
            return KeyContextError { "key context \"" + std::string(m_text) + "\": " + *m_error };
        return node;
    }

private:
    void skip_spaces()
    {
        while (m_at < m_text.size() && m_text[m_at] == ' ')
            ++m_at;
    }
    bool take(std::string_view token)
    {
        skip_spaces();
        if (m_text.substr(m_at, token.size()) != token)
            return false;
        m_at += token.size();
        return true;
    }
    void fail(std::string message)
    {
        if (!m_error)
            m_error = std::move(message);
    }
    std::string word()
    {
        skip_spaces();
        auto const start = m_at;
        while (m_at < m_text.size() && word_char(m_text[m_at]))
            ++m_at;
        if (m_at == start)
            fail(m_at < m_text.size() ? "unexpected \"" + std::string(m_text.substr(m_at)) + "\"" : "unexpected end");
        return std::string(m_text.substr(start, m_at - start));
    }
    static std::shared_ptr<Node const> join(
        Node::Kind kind, std::shared_ptr<Node const> left, std::shared_ptr<Node const> right)
    {
        return std::make_shared<Node const>(Node { kind, {}, {}, std::move(left), std::move(right) });
    }
    std::shared_ptr<Node const> parse_or()
    {
        auto left = parse_and();
        while (!m_error && take("||"))
            left = join(Node::Kind::Or, left, parse_and());
        return left;
    }
    std::shared_ptr<Node const> parse_and()
    {
        auto left = parse_unary();
        while (!m_error && take("&&"))
            left = join(Node::Kind::And, left, parse_unary());
        return left;
    }
    std::shared_ptr<Node const> parse_unary()
    {
        // "!" but not "!=", which follows a word.
        skip_spaces();
        if (m_text.substr(m_at, 1) == "!" && m_text.substr(m_at, 2) != "!=") {
            ++m_at;
            return join(Node::Kind::Not, parse_unary(), nullptr);
        }
        if (take("(")) {
            auto inner = parse_or();
            if (!take(")"))
                fail("missing \")\"");
            return inner;
        }
        auto name = word();
        if (take("=="))
            return std::make_shared<Node const>(Node { Node::Kind::Equal, std::move(name), word(), nullptr, nullptr });
        if (take("!="))
            return std::make_shared<Node const>(
                Node { Node::Kind::NotEqual, std::move(name), word(), nullptr, nullptr });
        return std::make_shared<Node const>(Node { Node::Kind::Identifier, std::move(name), {}, nullptr, nullptr });
    }

    std::string_view m_text;
    std::size_t m_at { 0 };
    std::optional<std::string> m_error;
};

// Deepest index of a context that satisfies `matches`.
template<typename Matches>
std::optional<int> deepest(std::span<KeyContext const> path, Matches matches)
{
    for (auto i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
        if (matches(path[static_cast<std::size_t>(i)]))
            return i;
    }
    return std::nullopt;
}

std::optional<int> depth_of(Node const& node, std::span<KeyContext const> path)
{
    switch (node.kind) {
    case Node::Kind::Identifier:
        return deepest(path, [&](KeyContext const& context) { return context.contains(node.name); });
    case Node::Kind::Equal:
        return deepest(path, [&](KeyContext const& context) { return context.get(node.name) == node.value; });
    case Node::Kind::NotEqual:
        if (deepest(path, [&](KeyContext const& context) { return context.get(node.name) == node.value; }))
            return std::nullopt;
        return -1;
    case Node::Kind::Not: return depth_of(*node.left, path) ? std::nullopt : std::optional<int>(-1);
    case Node::Kind::And: {
        auto const left = depth_of(*node.left, path);
        if (!left)
            return std::nullopt;
        auto const right = depth_of(*node.right, path);
        if (!right)
            return std::nullopt;
        return std::max(*left, *right);
    }
    case Node::Kind::Or: {
        auto const left = depth_of(*node.left, path);
        auto const right = depth_of(*node.right, path);
        if (left && right)
            return std::max(*left, *right);
        return left ? left : right;
    }
    }
    return std::nullopt;
}

} // namespace

std::variant<KeyContextPredicate, KeyContextError> KeyContextPredicate::parse(std::string_view text)
{
    auto parsed = PredicateParser(text).parse();
    if (auto const* error = std::get_if<KeyContextError>(&parsed))
        return *error;
    KeyContextPredicate predicate;
    predicate.m_root = std::get<std::shared_ptr<Node const>>(std::move(parsed));
    predicate.m_text = std::string(text);
    return predicate;
}

std::optional<int> KeyContextPredicate::depth(std::span<KeyContext const> path) const
{
    return m_root ? depth_of(*m_root, path) : std::optional<int>(-1);
}

std::variant<KeyBinding, KeyBindingError> KeyBinding::make(
    std::string_view keystrokes, AnyAction action, std::optional<std::string_view> context)
{
    auto parsed = Keystroke::parse_sequence(keystrokes);
    if (auto const* error = std::get_if<KeystrokeError>(&parsed))
        return KeyBindingError { error->message };
    KeyBinding binding { std::get<std::vector<Keystroke>>(std::move(parsed)), std::move(action), std::nullopt };
    if (context) {
        auto predicate = KeyContextPredicate::parse(*context);
        if (auto const* error = std::get_if<KeyContextError>(&predicate))
            return KeyBindingError { error->message };
        binding.context = std::get<KeyContextPredicate>(std::move(predicate));
    }
    return binding;
}

void Keymap::add_bindings(std::vector<KeyBinding> bindings)
{
    auto const first = m_bindings.size();
    m_bindings.insert(
        m_bindings.end(), std::make_move_iterator(bindings.begin()), std::make_move_iterator(bindings.end()));
    index_from(first);
}

void Keymap::index_from(std::size_t first)
{
    for (std::size_t i = first; i < m_bindings.size(); ++i) {
        if (m_bindings[i].keystrokes.empty())
            continue;
        auto const& key = m_bindings[i].keystrokes.front().key;
        auto found = m_by_first_key.find(std::string_view(key));
        if (found == m_by_first_key.end())
            found = m_by_first_key.emplace(key, std::vector<std::size_t> {}).first;
        found->second.push_back(i);
    }
}

void Keymap::collect(std::string_view key, std::vector<std::size_t>& into) const
{
    if (auto found = m_by_first_key.find(key); found != m_by_first_key.end())
        into.insert(into.end(), found->second.begin(), found->second.end());
}

KeymapMatch Keymap::match(std::span<Keystroke const> typed, std::span<KeyContext const> path) const
{
    KeymapMatch result;
    if (typed.empty())
        return result;
    struct Candidate {
        int depth;
        std::size_t index;
    };
    // Only bindings whose first keystroke names the typed key, or the character it types (a
    // bare-key binding of that character), can match.
    std::vector<std::size_t> candidates;
    collect(typed.front().key, candidates);
    if (auto const& typed_char = typed.front().key_char; typed_char && *typed_char != typed.front().key) {
        collect(*typed_char, candidates);
        std::sort(candidates.begin(), candidates.end());
    }
    std::vector<Candidate> exact;
    for (auto const i : candidates) {
        auto const& binding = m_bindings[i];
        if (binding.keystrokes.size() < typed.size()
            || !std::equal(typed.begin(), typed.end(), binding.keystrokes.begin(),
                [](Keystroke const& key, Keystroke const& bound) { return key.matches(bound); }))
            continue;
        auto const depth = binding.context ? binding.context->depth(path) : std::optional<int>(-1);
        if (!depth)
            continue;
        if (binding.keystrokes.size() == typed.size())
            exact.push_back({ *depth, i });
        else if (!binding.action.is<NoAction>())
            result.pending = true;
    }
    std::sort(exact.begin(), exact.end(), [](Candidate const& a, Candidate const& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.index > b.index;
    });
    for (auto const& candidate : exact) {
        auto const& binding = m_bindings[candidate.index];
        if (binding.action.is<NoAction>())
            break;
        result.bindings.push_back(&binding);
    }
    return result;
}

KeyBinding const* Keymap::binding_for(AnyAction const& action, std::span<KeyContext const> path) const
{
    KeyBinding const* best = nullptr;
    int best_depth = 0;
    for (auto const& binding : m_bindings) {
        if (!(binding.action == action))
            continue;
        auto const matched = match(binding.keystrokes, path);
        if (matched.bindings.empty() || matched.bindings.front() != &binding)
            continue;
        auto const depth = binding.context ? *binding.context->depth(path) : -1;
        // Later bindings win at equal depth.
        if (!best || depth >= best_depth) {
            best = &binding;
            best_depth = depth;
        }
    }
    return best;
}

namespace {

// The keystrokes as they stand: the longest beginning that is bound goes to its bindings, a
// keystroke that begins nothing bound goes on alone, and so on to the end.
std::vector<KeystrokeDispatch> settle(
    std::vector<Keystroke> keys, Keymap const& keymap, std::span<KeyContext const> path)
{
    std::vector<KeystrokeDispatch> dispatches;
    while (!keys.empty()) {
        std::size_t length = keys.size();
        KeymapMatch matched;
        for (; length > 0; --length) {
            matched = keymap.match(std::span(keys).first(length), path);
            if (!matched.bindings.empty())
                break;
        }
        if (length == 0) {
            dispatches.push_back({ { keys.front() }, {} });
            keys.erase(keys.begin());
            continue;
        }
        dispatches.push_back(
            { { keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(length) }, matched.bindings });
        keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return dispatches;
}

} // namespace

std::vector<KeystrokeDispatch> KeystrokeMatcher::push(
    Keystroke keystroke, Keymap const& keymap, std::span<KeyContext const> path, Instant now)
{
    std::vector<Keystroke> typed = m_pending;
    typed.push_back(keystroke);
    auto const matched = keymap.match(typed, path);
    if (matched.pending) {
        m_pending = std::move(typed);
        m_deadline = now + sequence_timeout;
        return {};
    }
    if (!matched.bindings.empty() || m_pending.empty()) {
        m_pending.clear();
        m_deadline.reset();
        return { { std::move(typed), matched.bindings } };
    }
    // The keystroke does not continue what is pending: that is settled first, then the
    // keystroke is taken afresh.
    auto dispatches = settle(std::exchange(m_pending, {}), keymap, path);
    m_deadline.reset();
    auto next = push(std::move(keystroke), keymap, path, now);
    dispatches.insert(dispatches.end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
    return dispatches;
}

std::vector<KeystrokeDispatch> KeystrokeMatcher::expire(
    Keymap const& keymap, std::span<KeyContext const> path, Instant now)
{
    if (!m_deadline || now < *m_deadline)
        return {};
    m_deadline.reset();
    return settle(std::exchange(m_pending, {}), keymap, path);
}

} // namespace gui
