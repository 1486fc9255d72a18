/*
 * Builds scene text by appending to one string. Keyword lines, values and envelope blocks all end
 * in Line, which adds the line end, and fractional numbers go through FormatNumber.
 */
#include "formats/lws_text.h"

#include <cmath>
#include <cstdio>

namespace formats {

std::string FormatNumber(double value) {
  // Values this close to an integer print as one, so 24.9999999 gives 25 and a tiny negative gives
  // 0, not -0.
  if (std::fabs(value - std::round(value)) < 5e-7) {
    const long long whole = std::llround(value);
    return std::to_string(whole);
  }
  char text[64];
  // 2.5 prints as 2.500000 and is then trimmed to 2.5.
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  return s;
}

LwsText& LwsText::Line(const std::string& text) {
  text_ += text + "\r\n";
  return *this;
}

LwsText LwsText::Scene() {
  LwsText text;
  text.Line("LWSC").Line("1").Line("");
  return text;
}

LwsText& LwsText::Block(const std::string& header, const Envelope& envelope) {
  Line(header);
  Line("  " + std::to_string(envelope.channels));
  Line("  " + std::to_string(envelope.keys.size()));
  for (const EnvelopeKey& key : envelope.keys) {
    std::string values;
    for (int c = 0; c < envelope.channels; ++c) {
      if (c) values += ' ';
      // Every key needs at least as many values as the envelope has channels.
      values += FormatNumber(key.values[c]);
    }
    Line("  " + values);
    Line("  " + std::to_string(key.frame) + " " + std::to_string(key.linear) + " " +
         FormatNumber(key.tension) + " " + FormatNumber(key.continuity) + " " + FormatNumber(key.bias));
  }
  if (envelope.frameOffset) Key("FrameOffset", *envelope.frameOffset);
  return Key("EndBehavior", static_cast<int>(envelope.endBehaviour));
}

LwsText& LwsText::Value(const std::string& keyword, const Animated& value) {
  if (value.envelope) return Block(keyword + " (envelope)", *value.envelope);
  return Key(keyword, value.value);
}

}  // namespace formats
