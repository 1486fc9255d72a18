#pragma once
// A small JSON reader for the tests that look at `vrn scene dump` output: objects, arrays, strings,
// numbers, booleans and null. Malformed text parses as null.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class JsonValue {
 public:
  enum class Type { NULL_VALUE, BOOL, NUMBER, STRING, ARRAY, OBJECT };

  static JsonValue Parse(std::string_view text);

  Type type() const { return type_; }
  bool IsNull() const { return type_ == Type::NULL_VALUE; }
  bool Bool() const { return type_ == Type::BOOL && boolean_; }
  double Number() const { return type_ == Type::NUMBER ? number_ : 0; }
  const std::string& String() const { return string_; }
  const std::vector<JsonValue>& Items() const { return items_; }
  // A member of an object; null when absent or when this is not an object.
  const JsonValue& operator[](const std::string& key) const;
  const JsonValue& operator[](size_t index) const;
  size_t Size() const { return items_.size(); }

 private:
  friend class JsonParser;
  Type type_ = Type::NULL_VALUE;
  bool boolean_ = false;
  double number_ = 0;
  std::string string_;
  std::vector<JsonValue> items_;
  std::map<std::string, JsonValue> members_;
};
