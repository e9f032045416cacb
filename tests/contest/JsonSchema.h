// A small JSON reader and a checker of a document against a schema written
// with a few JSON Schema keywords (type, const, enum, minimum, properties,
// required, additionalProperties, items), for the tests of the results
// document. Strict: any other keyword in the schema is itself a fault.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace json_check {

// Turns JSON text into a tree of values and compares that tree with a schema that is itself such a
// tree. One forward pass by recursive descent builds it, sharing a byte position and the first
// error; after an error the tree may be partial, so a caller looks at the error before using it.
// The check then walks schema and document together, calling itself for members and items, and
// appends to a list of faults instead of stopping at the first.
struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object } Type = Kind::Null;
    bool Bool = false;
    double Number = 0;
    bool Integer = false;  // written without a fraction or exponent
    std::string Text;      // a string's bytes, or a number as written
    std::vector<Value> Items;
    std::vector<std::pair<std::string, Value>> Members;

    // A linear search in document order; the pointer stays good while this value and its Members
    // are unchanged, and a value that is no object has no Members and gives null.
    const Value *Find(const std::string &key) const {
        for (const auto &[name, value] : Members)
            if (name == key) return &value;
        return nullptr;
    }
    // A missing member reads as one shared Null, so lookups can be chained without a test at each
    // step; Check relies on this for a schema without "properties".
    const Value &operator[](const std::string &key) const {
        static const Value none;
        const Value *found = Find(key);
        return found ? *found : none;
    }
};

// Reads a whole document; an empty error when it is well-formed JSON.
class Reader {
public:
    explicit Reader(const std::string &text) : text_(text) {}
    Value Read(std::string &error) {
        Value value = Parse();
        Blanks();
        // Parse stops after one value, so in "1 2" the 2 is noticed here and nowhere else.
        if (error_.empty() && at_ != text_.size()) Fail("text after the document");
        error = error_;
        return value;
    }

private:
    void Fail(const std::string &what) {
        // The first fault wins, since later ones are often its consequences. Fail does not unwind:
        // parsing goes on until a loop or Parse sees that error_ is set.
        if (error_.empty()) error_ = what + " at byte " + std::to_string(at_);
    }
    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    bool Take(const std::string &word) {
        if (text_.compare(at_, word.size(), word) != 0) return false;
        at_ += word.size();
        return true;
    }
    Value Parse() {
        Value value;
        Blanks();
        // With an error already noted, this returns Null without reading on; the Fail inside then
        // changes nothing.
        if (!error_.empty() || at_ >= text_.size()) {
            Fail("a value expected");
            return value;
        }
        const char c = text_[at_];
        if (Take("null")) return value;
        if (Take("true") || Take("false")) {
            value.Type = Value::Kind::Bool;
            // Take has already moved past the word, so its last two letters tell which it was:
            // "ue" for true, "se" for false.
            value.Bool = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
            return value;
        }
        if (c == '"') {
            value.Type = Value::Kind::String;
            value.Text = String();
            return value;
        }
        if (c == '[') return Array();
        if (c == '{') return Object();
        // Whatever starts no other value ends up here, so a stray letter, or the ] after the comma
        // in [1,], is reported as a bad number.
        return Number();
    }
    std::string String() {
        std::string bytes;
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            // Unsigned, because a UTF-8 byte such as 0xC3 could be negative as a plain char and
            // pass for a control byte below.
            const unsigned char c = static_cast<unsigned char>(text_[at_]);
            if (c < 0x20) Fail("a control byte in a string");
            if (c == '\\') {
                ++at_;
                if (at_ >= text_.size()) break;
                const char e = text_[at_];
                if (e == 'u') {
                    if (at_ + 4 >= text_.size()) break;
                    const long code = std::strtol(text_.substr(at_ + 1, 4).c_str(), nullptr, 16);
                    if (code >= 0x80) Fail("an escape the results never write");
                    bytes += static_cast<char>(code);
                    // Moves from the u to the last hex digit; the shared step below then passes
                    // that digit, as it passes the letter of a short escape.
                    at_ += 4;
                } else if (std::string("\"\\/bfnrt").find(e) != std::string::npos) {
                    // The two strings run in parallel: n is at index 5 of the letters, and index 5
                    // here is the line feed.
                    const std::string plain = "\"\\/\b\f\n\r\t";
                    bytes += plain[std::string("\"\\/bfnrt").find(e)];
                } else {
                    Fail("a bad escape");
                }
                ++at_;
                continue;
            }
            bytes += static_cast<char>(c);
            ++at_;
        }
        if (at_ >= text_.size()) Fail("a string without its end");
        ++at_;
        return bytes;
    }
    Value Number() {
        Value value;
        value.Type = Value::Kind::Number;
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        const std::size_t digits = at_;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
        // Needs at least one digit and no leading zero: 0 and 0.5 pass, 012 fails with three
        // digits after a first 0, and a lone minus has none.
        if (at_ == digits || (text_[digits] == '0' && at_ - digits > 1)) Fail("a bad number");
        value.Integer = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            // The spelling decides, not the value: 2.0 is a number but no integer.
            value.Integer = false;
            const std::size_t fraction = ++at_;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
            if (at_ == fraction) Fail("a bad fraction");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) Fail("an exponent the results never write");
        value.Text = text_.substr(start, at_ - start);
        value.Number = std::strtod(value.Text.c_str(), nullptr);
        return value;
    }
    Value Array() {
        Value value;
        value.Type = Value::Kind::Array;
        ++at_;
        Blanks();
        if (Take("]")) return value;
        // Testing error_ ends the loop even where a failed item consumed nothing, which would
        // otherwise repeat forever.
        while (error_.empty()) {
            value.Items.push_back(Parse());
            Blanks();
            if (Take("]")) break;
            if (!Take(",")) Fail("a comma or ] expected");
        }
        return value;
    }
    Value Object() {
        Value value;
        value.Type = Value::Kind::Object;
        ++at_;
        Blanks();
        if (Take("}")) return value;
        while (error_.empty()) {
            Blanks();
            // Also refuses a trailing comma, since after it a } stands where a name must begin.
            if (at_ >= text_.size() || text_[at_] != '"') {
                Fail("a member name expected");
                break;
            }
            std::string name = String();
            // Find sees the members read so far. In {"a":1,"a":2} the second name ends before byte
            // 10, so the error reads "the member a twice at byte 10".
            if (value.Find(name)) Fail("the member " + name + " twice");
            Blanks();
            if (!Take(":")) Fail("a colon expected");
            value.Members.emplace_back(name, Parse());
            Blanks();
            if (Take("}")) break;
            if (!Take(",")) Fail("a comma or } expected");
        }
        return value;
    }

    // Not a copy: the text must outlive the Reader.
    const std::string &text_;
    std::size_t at_ = 0;
    std::string error_;
};

// The temporary Reader lasts until Read returns, and the Value owns its strings, so the text may
// go afterwards.
inline Value Parse(const std::string &text, std::string &error) { return Reader(text).Read(error); }

// Numbers compare by value, so 1 equals 1.0. Two arrays or two objects are never the same, not
// even one with itself.
inline bool Same(const Value &a, const Value &b) {
    if (a.Type != b.Type) return false;
    switch (a.Type) {
        case Value::Kind::Null: return true;
        case Value::Kind::Bool: return a.Bool == b.Bool;
        case Value::Kind::Number: return a.Number == b.Number;
        case Value::Kind::String: return a.Text == b.Text;
        default: return false;  // the schemas compare only plain values
    }
}

// An integer satisfies "number" too. An unknown type name matches nothing, so Check reports it as
// a type fault of the document.
inline bool HasType(const Value &value, const std::string &type) {
    using K = Value::Kind;
    if (type == "null") return value.Type == K::Null;
    if (type == "boolean") return value.Type == K::Bool;
    if (type == "number") return value.Type == K::Number;
    if (type == "integer") return value.Type == K::Number && value.Integer;
    if (type == "string") return value.Type == K::String;
    if (type == "array") return value.Type == K::Array;
    if (type == "object") return value.Type == K::Object;
    return false;
}

// Every place where the document breaks the schema, as "path: what".
inline void Check(const Value &schema, const Value &value, const std::string &path, std::vector<std::string> &faults) {
    for (const auto &[keyword, rule] : schema.Members) {
        if (keyword == "$comment") continue;
        if (keyword == "type") {
            bool any = false;
            if (rule.Type == Value::Kind::String) any = HasType(value, rule.Text);
            // A rule that is a single string has no Items, so this loop serves the list form
            // alone, where one matching type is enough.
            for (const Value &type : rule.Items) any = any || HasType(value, type.Text);
            if (!any) faults.push_back(path + ": not of the type the schema names");
        } else if (keyword == "const") {
            if (!Same(rule, value)) faults.push_back(path + ": not the constant");
        } else if (keyword == "enum") {
            bool any = false;
            for (const Value &option : rule.Items) any = any || Same(option, value);
            if (!any) faults.push_back(path + ": not one of the values allowed");
        } else if (keyword == "minimum") {
            if (value.Type == Value::Kind::Number && value.Number < rule.Number) faults.push_back(path + ": below the minimum");
        } else if (keyword == "required") {
            // Keywords about members say nothing of other kinds of value; it is "type" that
            // demands an object.
            if (value.Type != Value::Kind::Object) continue;
            for (const Value &name : rule.Items)
                if (!value.Find(name.Text)) faults.push_back(path + ": no member " + name.Text);
        } else if (keyword == "properties") {
            if (value.Type != Value::Kind::Object) continue;
            // Walks the document's members, so one that is absent passes here and is left to
            // "required". Paths grow on the way down: from "doc", the third item of member a is
            // "doc.a[2]".
            for (const auto &[name, member] : value.Members)
                if (const Value *sub = rule.Find(name)) Check(*sub, member, path + "." + name, faults);
        } else if (keyword == "additionalProperties") {
            if (value.Type != Value::Kind::Object || rule.Bool) continue;
            // Without "properties" in the schema the lookup falls on the shared Null, and every
            // member is a fault.
            for (const auto &[name, member] : value.Members)
                if (!schema["properties"].Find(name)) faults.push_back(path + ": a member " + name + " the schema does not know");
        } else if (keyword == "items") {
            for (std::size_t i = 0; i < value.Items.size(); ++i)
                Check(rule, value.Items[i], path + "[" + std::to_string(i) + "]", faults);
        } else {
            // Passing over an unknown or misspelt keyword would let a test succeed with that rule
            // unchecked.
            faults.push_back("the schema uses the keyword " + keyword + ", which this checker does not know");
        }
    }
}

}  // namespace json_check
