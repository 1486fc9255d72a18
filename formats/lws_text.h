#pragma once
// Scene text as LightWave writes it: lines ended with CR LF, "Keyword value ..." lines, and envelope
// blocks (channel count, key count, two lines per key, the frame offset of a dissolve, the end
// behaviour). WriteLws builds whole scenes with it; tests write the lines of odd scenes with it.

#include <string>

#include "formats/envelope.h"

namespace formats {

// A number as LightWave prints it: integers bare, fractions with up to six decimals, no exponent.
std::string FormatNumber(double value);

class LwsText {
 public:
  // A scene file's text so far: "LWSC", the version and an empty line, as every scene file starts.
  static LwsText Scene();

  LwsText& Line(const std::string& text);
  template <typename... Values>
  LwsText& Key(const std::string& keyword, const Values&... values) {
    std::string line = keyword;
    ((line += ' ', line += Field(values)), ...);
    return Line(line);
  }
  // The header line (e.g. "ObjectMotion (unnamed)" or "LgtIntensity (envelope)") and the envelope.
  LwsText& Block(const std::string& header, const Envelope& envelope);
  // A plain "keyword value" line, or the keyword's envelope block when the value is animated.
  LwsText& Value(const std::string& keyword, const Animated& value);

  const std::string& Text() const { return text_; }
  std::string Take() { return std::move(text_); }

 private:
  static std::string Field(const std::string& s) { return s; }
  static std::string Field(const char* s) { return s; }
  static std::string Field(double v) { return FormatNumber(v); }
  static std::string Field(int v) { return std::to_string(v); }
  std::string text_;
};

}  // namespace formats
