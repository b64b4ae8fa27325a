// A small JSON reader for scene and prefab files that keeps, for every node, the line and column
// where it starts and its byte range in the text, so problems can name the place and inline asset
// definitions can be handed on as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ls::scenejson {

/// One value of a document. Nodes live in their Document's arena; strings without escapes are
/// views into the parsed text, so the text must outlive the document.
struct Node {
    enum class Type : std::uint8_t { Null, Bool, Int, Float, String, Array, Object };
    Type type = Type::Null;
    bool b = false;
    int line = 0, column = 0;        // 1-based, where the node starts
    std::uint32_t begin = 0, end = 0; // byte range in the text
    std::int64_t i = 0;
    double f = 0;
    std::string_view s;              // String
    std::string_view key;            // the key of this node in its parent object
    const std::vector<Node>* arena = nullptr;
    std::uint32_t first = 0, count = 0;  // Array / Object members: arena[first .. first + count)

    bool isNumber() const { return type == Type::Int || type == Type::Float; }
    double number() const { return type == Type::Int ? double(i) : f; }
    bool isObject() const { return type == Type::Object; }
    bool isArray() const { return type == Type::Array; }
    bool isString() const { return type == Type::String; }
    std::size_t size() const { return count; }
    const Node& item(std::size_t k) const { return (*arena)[first + k]; }
    /// The member of an object by key, or nullptr.
    const Node* get(std::string_view key) const;
};

struct Document {
    std::vector<Node> nodes;          // containers after their members; the root last
    std::deque<std::string> decoded;  // strings that had escapes
    const Node& root() const { return nodes.back(); }
};

struct Error {
    int line = 0, column = 0;
    std::string message;
};

/// Parses one JSON document. On failure `error` holds the place and what was expected.
bool parse(std::string_view text, Document& out, Error& error);

/// A short readable name of a node's type for messages ("a number", "an array", …).
const char* typeName(const Node& n);

}  // namespace ls::scenejson
