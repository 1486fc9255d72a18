/*
 * Builds the previewer's window image: the rendered frame scaled to fit, with text panels, pool
 * bars, a log and a timeline painted over it. ComposeWindow is the entry point and paints from
 * back to front, reading its figures from a HeadUpState that CountQueue partly fills. Shading
 * darkens the pixels already on the canvas, so the order of drawing matters. TimelineRect and
 * TimelineFrame are open to callers so that a pointer position can be turned into a frame by the
 * same geometry that is drawn.
 */
#include "tools/view/head_up.h"

#include <algorithm>
#include <cstdio>

#include "tools/view/bitmap_font.h"
#include "tools/view/wrap_lines.h"

namespace {
constexpr uint32_t TEXT_COLOUR = 0xF0F0F0;
constexpr uint32_t DIM_COLOUR = 0x909090;
constexpr uint32_t ERROR_COLOUR = 0xFF5050;
constexpr uint32_t OVER_COLOUR = 0xE02020;
constexpr uint32_t BAR_COLOUR = 0x40A040;

int32_t TextScale(int32_t windowWidth) {
  return windowWidth >= 1200 ? 2 : 1;
}

// Clamps to the image before writing, so a rectangle may hang over an edge: the timeline marker at
// x = -1, 3 pixels wide, fills columns 0 and 1.
void FillRect(const FrameImage& image, ViewRect rect, uint32_t colour) {
  const int32_t x0 = std::max(0, rect.x), x1 = std::min(image.width, rect.x + rect.width);
  const int32_t y0 = std::max(0, rect.y), y1 = std::min(image.height, rect.y + rect.height);
  for (int32_t y = y0; y < y1; ++y)
    std::fill(image.pixels + size_t(y) * image.pitch + x0, image.pixels + size_t(y) * image.pitch + x1,
              colour);
}

// Darkens what lies below so that text stays readable over any picture.
void ShadeRect(const FrameImage& image, ViewRect rect) {
  // Each channel drops to a quarter: 0xF0F0F0 becomes 0x3C3C3C. The mask clears the two low bits
  // of each channel first, as the shift would otherwise carry them into the channel below.
  const int32_t x0 = std::max(0, rect.x), x1 = std::min(image.width, rect.x + rect.width);
  const int32_t y0 = std::max(0, rect.y), y1 = std::min(image.height, rect.y + rect.height);
  for (int32_t y = y0; y < y1; ++y)
    for (uint32_t* p = image.pixels + size_t(y) * image.pitch + x0;
         p != image.pixels + size_t(y) * image.pitch + x1; ++p)
      *p = (*p & 0xFCFCFC) >> 2;
}

struct Line {
  std::string text;
  uint32_t colour;
};

// Lines of text in a shaded box whose corner is at (x, y); `fromRight` puts the box's right edge there.
void DrawPanel(const FrameImage& canvas, int32_t x, int32_t y, const std::vector<Line>& lines, bool fromRight,
               int32_t scale) {
  if (lines.empty()) return;
  int32_t width = 0;
  for (const Line& line : lines) width = std::max(width, TextWidth(line.text, scale));
  const int32_t pad = 3 * scale;
  // The last line needs no gap of 3 rows below its 7-row glyphs, so that gap is taken off to keep
  // the padding even: two lines at scale 1 give 20 + 6 - 3 = 23 rows.
  ViewRect box{x, y, width + 2 * pad,
               static_cast<int32_t>(lines.size()) * LINE_HEIGHT * scale + 2 * pad - 3 * scale};
  if (fromRight) box.x = x - box.width;
  ShadeRect(canvas, box);
  for (size_t i = 0; i < lines.size(); ++i)
    DrawText(canvas, box.x + pad, box.y + pad + static_cast<int32_t>(i) * LINE_HEIGHT * scale, lines[i].text,
             lines[i].colour, scale);
}

// Results are cut to 255 characters, so a very long scene name shortens its line instead of
// overrunning the buffer. The values go through C varargs: strings have to be passed as c_str().
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Message texts keep their own line breaks and wrap at `columns`.
void AddLines(std::vector<Line>& lines, const std::string& text, uint32_t colour, size_t columns) {
  for (std::string& line : WrapLines(text, columns)) lines.push_back({std::move(line), colour});
}

std::vector<Line> MainLines(const HeadUpState& s) {
  std::vector<Line> lines;
  // Minutes are left to grow, seconds and milliseconds are padded: 83456 ms shows as 1:23.456.
  lines.push_back({Format("%s  frame %d/%d  %u:%02u.%03u", s.name.c_str(), s.frame, s.lastFrame,
                          s.timeMs / 60000, s.timeMs / 1000 % 60, s.timeMs % 1000),
                   TEXT_COLOUR});
  lines.push_back({Format("polygons %u (mesh %u)", s.polygons, s.meshPolygons), TEXT_COLOUR});
  lines.push_back({Format("update %.2f ms  draw %.2f ms", s.updateMs, s.drawMs), TEXT_COLOUR});
  lines.push_back({Format("%s%s%s", s.mode, s.paused ? "  paused" : "", s.freeCamera ? "  free camera" : ""),
                   TEXT_COLOUR});
  struct Key {
    const char* key;
    const char* name;
    uint32_t bit;
  };
  // The names are padded to 15 characters in the lines below, the length of "near-plane cuts", so
  // that the on marks line up; a longer name needs a wider field.
  static constexpr Key KEYS[] = {{"W", "wireframe", OVERLAY_WIREFRAME},
                                 {"O", "overdraw", OVERLAY_OVERDRAW},
                                 {"N", "near-plane cuts", OVERLAY_NEAR_CUT},
                                 {"K", "sort keys", OVERLAY_SORT_KEYS},
                                 {"P", "pools", OVERLAY_POOLS}};
  for (const Key& key : KEYS)
    lines.push_back({Format("%s %-15s %s", key.key, key.name, s.overlays & key.bit ? "on" : "-"),
                     s.overlays & key.bit ? TEXT_COLOUR : DIM_COLOUR});
  lines.push_back({"L log  H hide  C camera  Tab mode  F12 shot", DIM_COLOUR});
  if (!s.status.empty()) lines.push_back({s.status, TEXT_COLOUR});
  return lines;
}

// One swatch per overdraw level, labelled with its index; the last shows "+" because it stands for
// that level and above. At scale 1 the swatches are 8 pixels wide and start 10 apart.
void DrawOverdrawLegend(const FrameImage& canvas, int32_t x, int32_t y, int32_t scale) {
  const int32_t cell = 8 * scale;
  ShadeRect(canvas,
            {x, y, OVERDRAW_LEVELS * (cell + 2 * scale) + 4 * scale, cell + LINE_HEIGHT * scale + 4 * scale});
  for (int32_t i = 0; i < OVERDRAW_LEVELS; ++i) {
    const int32_t left = x + 2 * scale + i * (cell + 2 * scale);
    FillRect(canvas, {left, y + 2 * scale, cell, cell}, OVERDRAW_COLOURS[i]);
    DrawText(canvas, left + scale, y + cell + 3 * scale, i + 1 == OVERDRAW_LEVELS ? "+" : Format("%d", i),
             TEXT_COLOUR, scale);
  }
}

void DrawPoolBars(const FrameImage& canvas, const PoolUse& pools, int32_t bottom, int32_t scale) {
  struct Bar {
    const char* name;
    uint32_t used, pool;
  };
  const Bar bars[] = {{"polygons", pools.polygons, pools.polygonPool},
                      {"vertices", pools.vertices, pools.vertexPool}};
  const int32_t length = 120 * scale, height = LINE_HEIGHT * scale;
  // The factor 2 is the number of entries in `bars`, and has to change with it. At scale 1 the
  // bars start 24 and 12 rows above `bottom`.
  int32_t y = bottom - 2 * (height + 2 * scale);
  for (const Bar& bar : bars) {
    const bool over = bar.used > bar.pool;
    const std::string text = Format("%s %u/%u", bar.name, bar.used, bar.pool);
    ShadeRect(canvas, {0, y, length + TextWidth(text, scale) + 8 * scale, height + 2 * scale});
    // Capped at 1 so that an overfull pool does not run into its own text; a pool of size 0 shows
    // a full bar instead of dividing by zero. At scale 1, 150 of 200 fills 90 of the 120 pixels.
    const double share = bar.pool ? std::min(1.0, static_cast<double>(bar.used) / bar.pool) : 1.0;
    FillRect(canvas, {2 * scale, y + scale, length, height}, 0x303030);
    FillRect(canvas, {2 * scale, y + scale, static_cast<int32_t>(length * share), height},
             over ? OVER_COLOUR : BAR_COLOUR);
    DrawText(canvas, length + 6 * scale, y + 2 * scale, text, over ? ERROR_COLOUR : TEXT_COLOUR, scale);
    y += height + 2 * scale;
  }
}

// The log in the top-right corner, in up to half the window's width (but room for 40 characters) and
// down to the timeline: longer lines wrap, and the lines past the pane's foot give way to their count.
void DrawLog(const FrameImage& canvas, const HeadUpState& s, int32_t bottom, int32_t scale) {
  constexpr int32_t LEAST_COLUMNS = 40;
  const int32_t width =
      std::min(canvas.width, std::max(canvas.width / 2, LEAST_COLUMNS * GLYPH_ADVANCE * scale));
  // Takes off the panel's padding on both sides, so wrapped lines keep the box within `width`: 400
  // pixels at scale 1 hold (400 - 6) / 6 = 65 characters. At least one column is kept for
  // WrapLines.
  const size_t columns = static_cast<size_t>(std::max(1, (width - 6 * scale) / (GLYPH_ADVANCE * scale)));
  std::vector<Line> log;
  AddLines(log, s.logTitle, DIM_COLOUR, columns);
  for (const std::string& message : s.log) AddLines(log, message, TEXT_COLOUR, columns);
  if (s.log.empty()) log.push_back({"(nothing)", DIM_COLOUR});
  // At least two rows, so that one line of the log is left beside the count. With 58 rows and 100
  // lines, 57 stay and the last row reports 43 more.
  const size_t rows = static_cast<size_t>(std::max(2, (bottom - 3 * scale) / (LINE_HEIGHT * scale)));
  if (log.size() > rows) {
    const size_t hidden = log.size() - (rows - 1);
    log.resize(rows - 1);
    log.push_back({Format("... %zu more lines", hidden), DIM_COLOUR});
  }
  DrawPanel(canvas, canvas.width, 0, log, true, scale);
}

void DrawTimeline(const FrameImage& canvas, const HeadUpState& s) {
  const ViewRect bar = TimelineRect(canvas.width, canvas.height);
  FillRect(canvas, bar, 0x202020);
  // At least 1, as it divides below. For frames 0 to 99 on a bar 640 wide, frame 50 fills 320
  // pixels, and its marker sits at 101 * 640 / 200 = 323, the middle of the frame's slot rather
  // than its left edge.
  const int32_t count = std::max(1, s.lastFrame - s.firstFrame + 1);
  const int32_t played =
      static_cast<int32_t>(static_cast<int64_t>(s.frame - s.firstFrame) * bar.width / count);
  FillRect(canvas, {bar.x, bar.y + 2, played, bar.height - 4}, 0x506080);
  const int32_t marker =
      static_cast<int32_t>((static_cast<int64_t>(s.frame - s.firstFrame) * 2 + 1) * bar.width / (2 * count));
  FillRect(canvas, {marker - 1, bar.y, 3, bar.height}, 0xFFFFFF);
}
}  // namespace

void CountQueue(const FrameQueue& queue, HeadUpState& hud) {
  hud.polygons = queue.pools.polygons;
  hud.meshPolygons = static_cast<uint32_t>(std::count_if(queue.polygons.begin(), queue.polygons.end(),
                                                         [](const QueuedPolygon& p) { return p.mesh; }));
  hud.pools = queue.pools;
}

// Compares the aspect ratios by cross products in 64 bits, which avoids rounding and overflow,
// then fills the tighter side and centres the other. A 640 x 480 frame in a 1280 x 720 window
// becomes 960 x 720 at x = 160. A frame without area gives an empty rectangle.
ViewRect FitFrame(int32_t frameWidth, int32_t frameHeight, int32_t windowWidth, int32_t windowHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return {};
  ViewRect rect;
  if (int64_t(windowWidth) * frameHeight <= int64_t(windowHeight) * frameWidth) {
    rect.width = windowWidth;
    rect.height = static_cast<int32_t>(int64_t(windowWidth) * frameHeight / frameWidth);
  } else {
    rect.height = windowHeight;
    rect.width = static_cast<int32_t>(int64_t(windowHeight) * frameWidth / frameHeight);
  }
  rect.x = (windowWidth - rect.width) / 2;
  rect.y = (windowHeight - rect.height) / 2;
  return rect;
}

// The strip along the bottom, 12 rows high at text scale 1 and 20 at scale 2. Its top edge is also
// the foot of the log and the pool bars.
ViewRect TimelineRect(int32_t windowWidth, int32_t windowHeight) {
  const int32_t height = 8 * TextScale(windowWidth) + 4;
  return {0, windowHeight - height, windowWidth, height};
}

// The inverse of the marker's place in DrawTimeline, taken from the pixel's centre: with frames 0
// to 99 over 640 pixels, x = 323 gives 647 * 100 / 1280 = 50. A pointer dragged outside the window
// is held to its edge columns.
int32_t TimelineFrame(int32_t x, int32_t windowWidth, int32_t firstFrame, int32_t lastFrame) {
  if (windowWidth <= 0) return firstFrame;
  const int64_t count = int64_t(lastFrame) - firstFrame + 1;
  const int64_t frame =
      firstFrame + (int64_t(std::clamp(x, 0, windowWidth - 1)) * 2 + 1) * count / (2 * int64_t(windowWidth));
  return static_cast<int32_t>(std::clamp<int64_t>(frame, firstFrame, lastFrame));
}

void ComposeWindow(const FrameImage& frame, const HeadUpState& state, const FrameImage& canvas) {
  // Clears everything first, which leaves black bars where the fitted picture does not reach.
  FillRect(canvas, {0, 0, canvas.width, canvas.height}, 0);
  const ViewRect fit = FitFrame(frame.width, frame.height, canvas.width, canvas.height);
  for (int32_t y = 0; y < fit.height; ++y) {
    // Nearest-pixel scaling; rounding down keeps the index inside the source: for 480 rows shown
    // on 720, row 719 reads row 479. An empty fit skips the loop and so the division.
    const uint32_t* source = frame.pixels + size_t(int64_t(y) * frame.height / fit.height) * frame.pitch;
    uint32_t* row = canvas.pixels + size_t(fit.y + y) * canvas.pitch + fit.x;
    for (int32_t x = 0; x < fit.width; ++x) row[x] = source[int64_t(x) * frame.width / fit.width];
  }
  const int32_t scale = TextScale(canvas.width);
  int32_t top = 0;
  if (!state.error.empty()) {
    std::vector<Line> error;
    AddLines(error, state.error, ERROR_COLOUR, std::string::npos);  // its own lines, unbroken
    DrawPanel(canvas, 0, 0, error, false, scale);
    // Equals the height of the error box DrawPanel has just drawn, so the main panel starts
    // directly below it.
    top = static_cast<int32_t>(error.size()) * LINE_HEIGHT * scale + 3 * scale;
  }
  // Comes after the error panel on purpose of order: an error stays on screen even while the
  // head-up text is hidden.
  if (!state.visible) return;
  const std::vector<Line> lines = MainLines(state);
  DrawPanel(canvas, 0, top, lines, false, scale);
  // Placed from the line count, so it moves down when a status line is added. The main panel ends
  // 3 * scale below its lines, and the 4 leaves a gap of one scaled pixel.
  if (state.overlays & OVERLAY_OVERDRAW)
    DrawOverdrawLegend(canvas, 0, top + static_cast<int32_t>(lines.size()) * LINE_HEIGHT * scale + 4 * scale,
                       scale);
  const ViewRect timeline = TimelineRect(canvas.width, canvas.height);
  if (state.logVisible) DrawLog(canvas, state, timeline.y, scale);
  if (state.overlays & OVERLAY_POOLS) DrawPoolBars(canvas, state.pools, timeline.y, scale);
  DrawTimeline(canvas, state);
}
