/*
 * Turns JSON text into a tree of JsonValue in one recursive pass, and answers lookups that miss in
 * that tree with a null value. Value looks at the next character and hands over to Object, Array
 * or String, and the first two call Value again for what they hold. All of them share one cursor,
 * at_, which only moves forward. A false return from any depth travels up to Parse, which then
 * drops the partial tree.
 */
#include "tests/show/json_value.h"

#include <cstdlib>

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  // Expects `out` to be freshly constructed: for the word null it succeeds without writing
  // anything and relies on the default type.
  bool Value(JsonValue& out) {
    Skip();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return Object(out);
    if (c == '[') return Array(out);
    if (c == '"') {
      out.type_ = JsonValue::Type::STRING;
      return String(out.string_);
    }
    if (Word("true")) return Set(out, true);
    if (Word("false")) return Set(out, false);
    if (Word("null")) return true;
    char* end = nullptr;
    // strtod needs a terminated string, which a view does not promise, so up to 64 characters are
    // copied. The distance from the copy's start to `end` is the length used, 3 for "1.5,".
    const std::string rest(text_.substr(at_, 64));
    out.number_ = std::strtod(rest.c_str(), &end);
    if (end == rest.c_str()) return false;
    out.type_ = JsonValue::Type::NUMBER;
    at_ += end - rest.c_str();
    return true;
  }

  bool AtEnd() {
    Skip();
    return at_ == text_.size();
  }

 private:
  static bool Set(JsonValue& out, bool value) {
    out.type_ = JsonValue::Type::BOOL;
    out.boolean_ = value;
    return true;
  }
  void Skip() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // Entered with at_ on the opening quote, which both callers have checked, and left just past the
  // closing one. Text that ends first gives false.
  bool String(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\' && at_ < text_.size()) {
        c = text_[at_++];
        switch (c) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case 'r':
            c = '\r';
            break;
          case 'b':
            c = '\b';
            break;
          case 'f':
            c = '\f';
            break;
          case 'u': {
            // Dumps escape only control characters this way; keep the low byte.
            c = static_cast<char>(std::strtol(std::string(text_.substr(at_, 4)).c_str(), nullptr, 16));
            at_ += 4;
            break;
          }
          default:
            break;  // \" \\ \/ stand for themselves
        }
      }
      out += c;
    }
    if (at_ >= text_.size()) return false;
    ++at_;
    return true;
  }
  bool Array(JsonValue& out) {
    out.type_ = JsonValue::Type::ARRAY;
    ++at_;
    Skip();
    if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
    while (true) {
      JsonValue item;
      if (!Value(item)) return false;
      out.items_.push_back(std::move(item));
      Skip();
      if (at_ >= text_.size()) return false;
      if (text_[at_++] == ']') return true;
    }
  }
  bool Object(JsonValue& out) {
    out.type_ = JsonValue::Type::OBJECT;
    ++at_;
    Skip();
    if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
    while (true) {
      Skip();
      std::string key;
      if (at_ >= text_.size() || text_[at_] != '"' || !String(key)) return false;
      Skip();
      if (at_ >= text_.size() || text_[at_++] != ':') return false;
      JsonValue member;
      if (!Value(member)) return false;
      // Assigning through the key makes the last of several equal keys win.
      out.members_[key] = std::move(member);
      Skip();
      if (at_ >= text_.size()) return false;
      if (text_[at_++] == '}') return true;
    }
  }

  std::string_view text_;
  size_t at_ = 0;
};

JsonValue JsonValue::Parse(std::string_view text) {
  JsonParser parser(text);
  JsonValue value;
  // Trailing text is an error too: "1 2" reads the 1, stops at the 2 and gives null.
  if (!parser.Value(value) || !parser.AtEnd()) return JsonValue();
  return value;
}

const JsonValue& JsonValue::operator[](const std::string& key) const {
  // Static, so the returned reference outlives the call and a chain of lookups through absent
  // members ends in null.
  static const JsonValue null;
  const auto found = members_.find(key);
  return found == members_.end() ? null : found->second;
}

const JsonValue& JsonValue::operator[](size_t index) const {
  static const JsonValue null;
  return index < items_.size() ? items_[index] : null;
}
