/*
 * Parses JSON text into a flat arena of nodes in one recursive pass, keeping the line, column and
 * byte range each value came from. parse empties the Document and runs a Reader; value chooses by
 * the first character, and object and array call it back for their members. A closing container
 * moves its members from a shared stack into the arena, and the root goes in last. Nodes view the
 * text or the Document's decoded strings, so both must outlive them. The first failure notes its
 * place and ends the descent.
 */
#include "platform/scene/SceneJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ls::scenejson {

// Searches the members in file order, so of two equal keys the first one wins. A missing key and a
// node that is no object both give null.
const Node* Node::get(std::string_view k) const {
    if (type != Type::Object) return nullptr;
    for (std::uint32_t m = 0; m < count; ++m)
        if ((*arena)[first + m].key == k) return &(*arena)[first + m];
    return nullptr;
}

// The words are put into messages for the people who write scene files, hence "a flag" and "a
// text" rather than the JSON terms.
const char* typeName(const Node& n) {
    switch (n.type) {
    case Node::Type::Null: return "null";
    case Node::Type::Bool: return "a flag";
    case Node::Type::Int: return "an integer";
    case Node::Type::Float: return "a number";
    case Node::Type::String: return "a text";
    case Node::Type::Array: return "an array";
    case Node::Type::Object: return "an object";
    }
    return "?";
}

namespace {

// Nesting deeper than this is certainly not a scene file, and would exhaust the stack.
constexpr int kMaxDepth = 256;

// Methods that read a value start with pos_ on its first character and leave it just behind the
// last one. They return false once fail has been called, and callers pass that straight up.
class Reader {
public:
    Reader(std::string_view t, Document& d) : text_(t), doc_(d) {}

    bool document(Error& err) {
        skipSpace();
        Node root;
        if (!value(root, 0)) {
            err = err_;
            return false;
        }
        skipSpace();
        // Without this check a second value or a stray bracket after the root would be silently
        // ignored.
        if (pos_ < text_.size()) {
            fail("unexpected text after the end of the document");
            err = err_;
            return false;
        }
        root.arena = &doc_.nodes;
        // Pushed after all its descendants, so a successful parse leaves the root as the last node
        // of the arena.
        doc_.nodes.push_back(root);
        return true;
    }

private:
    bool fail(const std::string& message) {
        // The first message is kept, and line and column are taken from the current position, so
        // fail must be called before pos_ moves on. Columns count bytes from 1.
        if (err_.message.empty()) {
            err_.line = line_;
            err_.column = int(pos_ - lineStart_) + 1;
            err_.message = message;
        }
        return false;
    }

    void skipSpace() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                // Line breaks are counted here and nowhere else; that is enough because texts may
                // not contain a raw line break.
                ++line_;
                lineStart_ = ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else {
                break;
            }
        }
    }

    // Called before the value is read; value sets the end afterwards. The range from begin to end
    // lets a caller cut the source text of a node back out of the file.
    void mark(Node& n) {
        n.line = line_;
        n.column = int(pos_ - lineStart_) + 1;
        n.begin = std::uint32_t(pos_);
    }

    bool literal(std::string_view word) {
        // substr shortens at the end of the text, so a cut-off word such as "tru" simply compares
        // unequal.
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    bool value(Node& n, int depth) {
        // The root has depth 0 and each container adds one, so a value at depth 256 is still read
        // and one at 257 is refused.
        if (depth > kMaxDepth) return fail("nested too deeply");
        if (pos_ >= text_.size()) return fail("unexpected end of the file, expected a value");
        mark(n);
        char c = text_[pos_];
        bool ok = true;
        if (c == '{')
            ok = object(n, depth);
        else if (c == '[')
            ok = array(n, depth);
        else if (c == '"') {
            n.type = Node::Type::String;
            ok = string(n.s);
        } else if (c == '-' || (c >= '0' && c <= '9'))
            ok = number(n);
        else if (literal("true")) {
            n.type = Node::Type::Bool;
            n.b = true;
        } else if (literal("false")) {
            n.type = Node::Type::Bool;
        } else if (literal("null")) {
            n.type = Node::Type::Null;
        } else {
            return fail(std::string("unexpected character '") + c + "', expected a value");
        }
        n.end = std::uint32_t(pos_);
        return ok;
    }

    // Members gather on a shared stack and go into the arena together once their container
    // closes, so each container's members sit side by side.
    void collect(Node& n, std::size_t base) {
        // Inner containers close first and so lie before outer ones. For {"a":[1,2],"b":3} the
        // array's items take places 0 and 1, then a and b take 2 and 3 with first = 2 and count =
        // 2, and the root becomes node 4.
        n.first = std::uint32_t(doc_.nodes.size());
        n.count = std::uint32_t(stack_.size() - base);
        for (std::size_t k = base; k < stack_.size(); ++k) {
            // This points to the vector itself, not to its storage, so it survives the vector
            // growing. It does need the Document to stay where it is.
            stack_[k].arena = &doc_.nodes;
            doc_.nodes.push_back(stack_[k]);
        }
        // Drops this container's members but keeps those that enclosing containers have gathered
        // so far.
        stack_.resize(base);
    }

    bool object(Node& n, int depth) {
        n.type = Node::Type::Object;
        ++pos_;
        skipSpace();
        // Empty objects return early, which leaves the loop below free to demand a key on each
        // round.
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        // Members of the enclosing containers may already lie on the stack; those of this object
        // start here.
        const std::size_t base = stack_.size();
        while (true) {
            skipSpace();
            // This also refuses a comma before the closing brace: after {"a":1, a quote must
            // follow.
            if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected a key in quotes");
            std::string_view key;
            if (!string(key)) return false;
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return fail("expected ':' after the key");
            ++pos_;
            skipSpace();
            Node child;
            if (!value(child, depth + 1)) return false;
            // Set after value has filled the node; the key is a view just like a text value.
            child.key = key;
            stack_.push_back(child);
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                collect(n, base);
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    bool array(Node& n, int depth) {
        n.type = Node::Type::Array;
        ++pos_;
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        const std::size_t base = stack_.size();
        while (true) {
            skipSpace();
            Node child;
            // After a comma a value must follow, so [1,] fails here on the closing bracket.
            if (!value(child, depth + 1)) return false;
            stack_.push_back(child);
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                collect(n, base);
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    // Writes a code point as one to four bytes: the first byte's high bits tell the length, and
    // the others carry six bits each. For 0xE9 the second branch gives 0xC0 | 3 = 0xC3 and 0x80 |
    // 0x29 = 0xA9.
    static void utf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(std::uint32_t& cp) {
        // Checked once for all four digits, so the loop can read without testing the end again.
        if (pos_ + 4 > text_.size()) return fail("unfinished \\u escape");
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            char h = text_[pos_++];
            // Each digit moves the earlier ones up by four bits: "00e9" goes through 0, 0, 0xE and
            // ends as 0xE9.
            cp <<= 4;
            if (h >= '0' && h <= '9') cp |= std::uint32_t(h - '0');
            else if (h >= 'a' && h <= 'f') cp |= std::uint32_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') cp |= std::uint32_t(h - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return true;
    }

    // A text without escapes is a view of the document; one with escapes is decoded and kept.
    bool string(std::string_view& view) {
        // The scan below tries for the cheap case. If it stops at anything but the closing quote,
        // the text is read again from the start by decode, which also reports a missing quote.
        ++pos_;  // opening quote
        std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' && text_[pos_] != '\n') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            view = text_.substr(start, pos_ - start);
            ++pos_;
            return true;
        }
        pos_ = start;
        std::string& out = doc_.decoded.emplace_back();
        if (!decode(out)) return false;
        // The view refers to the string kept in doc_.decoded, so it may be set only once decoding
        // has finished changing that string.
        view = out;
        return true;
    }

    bool decode(std::string& out) {
        while (true) {
            // Stretches without escapes are appended in one piece; then the quote, the line break
            // or the backslash that ended the stretch is dealt with.
            std::size_t run = pos_;
            while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' && text_[pos_] != '\n') ++pos_;
            out.append(text_.data() + run, pos_ - run);
            if (pos_ >= text_.size() || text_[pos_] == '\n') return fail("unfinished text (missing closing quote)");
            if (text_[pos_] == '"') {
                ++pos_;
                return true;
            }
            ++pos_;  // backslash
            if (pos_ >= text_.size()) return fail("unfinished escape");
            char e = text_[pos_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t cp;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp < 0xDC00) {
                    std::uint32_t lo;
                    if (text_.substr(pos_, 2) != "\\u") return fail("lone surrogate in \\u escape");
                    pos_ += 2;
                    if (!hex4(lo)) return false;
                    if (lo < 0xDC00 || lo > 0xDFFF) return fail("bad surrogate pair in \\u escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                utf8(out, cp);
                break;
            }
            // Steps back so that the reported column is that of the unknown letter, not the one
            // behind it.
            default: --pos_; return fail(std::string("unknown escape '\\") + e + "'");
            }
        }
    }

    // Scans the extent of the number first and converts afterwards, so the conversion gets exactly
    // the characters accepted here.
    bool number(Node& n) {
        std::size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        auto digits = [&] {
            std::size_t d = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ > d;
        };
        if (!digits()) return fail("expected digits");
        bool isFloat = false;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            isFloat = true;
            if (!digits()) return fail("expected digits after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            isFloat = true;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digits()) return fail("expected digits in the exponent");
        }
        const char* b = text_.data() + start;
        const char* e = text_.data() + pos_;
        // A point or an exponent makes a number Float even when it is whole, so 2 is Int but 2.0
        // and 2e0 are Float. An integer too large for n.i is not refused; it falls through and is
        // read as Float.
        if (!isFloat) {
            auto r = std::from_chars(b, e, n.i);
            if (r.ec == std::errc()) {
                n.type = Node::Type::Int;
                return true;
            }
        }
        n.type = Node::Type::Float;
#if defined(__cpp_lib_to_chars)
        auto r = std::from_chars(b, e, n.f);
        if (r.ec == std::errc::result_out_of_range) n.f = b[0] == '-' ? -HUGE_VAL : HUGE_VAL;
#else
        // libc++ (the web and Android builds) reads no floating-point numbers with from_chars;
        // strtod reads the same correctly rounded value in the "C" locale the game never leaves,
        // from a copy so it cannot read on past the number the scan above accepted. An overflow
        // gives ±HUGE_VAL here too.
        n.f = std::strtod(std::string(b, e).c_str(), nullptr);
#endif
        return true;
    }

    std::string_view text_;
    Document& doc_;
    // Members of all containers still open, innermost on top.
    std::vector<Node> stack_;
    std::size_t pos_ = 0;
    // Offset of the current line's first character, from which columns are counted.
    std::size_t lineStart_ = 0;
    int line_ = 1;
    Error err_;
};

}  // namespace

bool parse(std::string_view text, Document& out, Error& error) {
    // A Document can be reused, but nodes and decoded texts from an earlier parse are gone after
    // this.
    out.nodes.clear();
    out.decoded.clear();
    // Members and containers: roughly one node per eight bytes of a scene file.
    out.nodes.reserve(text.size() / 8 + 1);
    Reader r(text, out);
    // error is written on failure alone. In that case out may hold nodes of containers that had
    // already closed, but no root.
    return r.document(error);
}

}  // namespace ls::scenejson
