/*
 * Reads the test-mode settings from the KORVANE_ variables and parses the input script and the
 * list of frames to capture. LoadSettings fills a Settings from the environment: it checks the
 * clock, capture-frame and quit-tick values, then reads the script file through ParseInputScript.
 * Stored holds one Settings, made by LoadSettings on first use with its errors ignored; SetCurrent
 * replaces it and Current reads it. ParseInputScript sorts the spans by first tick and gives each
 * one a running "reach", so that ScriptStateAt can binary-search them instead of scanning them
 * all. CaptureMatches tests a tick against either "every:N" or an explicit list.
 */
#include "headless.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace kit::headless {
namespace {

// A tick bound far beyond any run keeps the arithmetic on ticks free of overflow.
constexpr int64_t kMaxTick = 1'000'000'000'000;

struct NamedKey {
  const char* name;
  uint8_t code;
};

// Each name maps to a one-byte index into InputSpan::keys. EqualsNoCase upper-cases only the
// token, so these names must be written in upper case.
constexpr NamedKey kNamedKeys[] = {
    {"Z", 0x2C},    {"X", 0x2D},    {"C", 0x2E},    {"H", 0x23},    {"U", 0x16},     {"K", 0x25},
    {"J", 0x24},    {"ESC", 0x01},  {"LEFT", 0xCB}, {"UP", 0xC8},   {"RIGHT", 0xCD}, {"DOWN", 0xD0},
    {"NUM0", 0x52}, {"NUM1", 0x4F}, {"NUM2", 0x50}, {"NUM3", 0x51},
};

bool EqualsNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// At most 13 digits keeps the value below 10^13, so it cannot overflow int64 before callers
// compare it with kMaxTick (10^12). Empty text fails, so "5-" is a bad range.
std::optional<int64_t> ParseDecimal(const std::string& text) {
  if (text.empty() || text.size() > 13) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "0x" followed by 1..maxDigits hex digits.
std::optional<uint32_t> ParseHex(const std::string& text, size_t maxDigits) {
  // The digit cap bounds the value: with two digits, key= stays at or below 0xFF and indexes
  // keys[256] safely; with four, pad masks fit uint16_t.
  if (text.size() < 3 || text.size() > 2 + maxDigits || text[0] != '0' ||
      (text[1] != 'x' && text[1] != 'X')) {
    return std::nullopt;
  }
  uint32_t value = 0;
  for (size_t i = 2; i < text.size(); ++i) {
    char c = text[i];
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 16 +
            static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                      ? c - '0'
                                      : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
  }
  return value;
}

// Without a dash, substr(0, npos) takes the whole word and both ends are equal, so "7" means 7..7.
// "3-9" gives 3..9, and "9-3" is refused.
bool ParseRange(const std::string& text, InputSpan& span) {
  size_t dash = text.find('-');
  auto from = ParseDecimal(text.substr(0, dash));
  auto to = dash == std::string::npos ? from : ParseDecimal(text.substr(dash + 1));
  if (!from || !to || *from > kMaxTick || *to > kMaxTick || *to < *from) return false;
  span.from = *from;
  span.to = *to;
  return true;
}

// Named keys are tried before the NAME=VALUE forms. A repeated token just sets the same bit again.
bool ApplyToken(const std::string& token, InputSpan& span) {
  for (const NamedKey& key : kNamedKeys) {
    if (EqualsNoCase(token, key.name)) {
      span.keys[key.code] = 1;
      return true;
    }
  }
  size_t eq = token.find('=');
  if (eq == std::string::npos) return false;
  std::string name = token.substr(0, eq);
  std::string value = token.substr(eq + 1);
  if (EqualsNoCase(name, "KEY")) {
    auto code = ParseHex(value, 2);
    if (!code) return false;
    span.keys[*code] = 1;
    return true;
  }
  for (int pad = 0; pad < 2; ++pad) {
    if (EqualsNoCase(name, pad == 0 ? "PAD1" : "PAD2")) {
      auto mask = ParseHex(value, 4);
      if (!mask) return false;
      // Masks are ORed, so "pad1=0x1 pad1=0x2" holds 0x3.
      span.pads[pad] |= static_cast<uint16_t>(*mask);
      return true;
    }
  }
  return false;
}

// Empty when the line is fine, else the reason.
std::string ParseLine(const std::string& line, InputSpan& span, bool& isContent) {
  std::istringstream words(line);
  std::string word;
  isContent = false;
  // A blank or "#" line leaves isContent false and adds no span. "#" counts only at the start of
  // the first word, so "5 #x" fails as an unknown token.
  if (!(words >> word) || word[0] == '#') return {};
  isContent = true;
  if (!ParseRange(word, span)) return "bad tick range '" + word + "'";
  while (words >> word) {
    if (!ApplyToken(word, span)) return "unknown token '" + word + "'";
  }
  return {};
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Built on the first call to Current or SetCurrent. Load errors are discarded, and whatever
// LoadSettings filled before it failed is kept.
Settings& Stored() {
  static Settings settings = [] {
    Settings loaded;
    std::string ignored;
    LoadSettings(loaded, ignored);
    return loaded;
  }();
  return settings;
}

bool LoadScript(const std::string& path, Settings& out, std::string& error) {
  std::string text;
  if (!ReadFile(path, text)) {
    error = "KORVANE_INPUT: cannot read " + path;
    return false;
  }
  std::string reason;
  if (!ParseInputScript(text, out.script, reason)) {
    error = "KORVANE_INPUT: " + path + " " + reason;
    return false;
  }
  // Set only once the script has parsed, so a failed load leaves it false.
  out.hasScript = true;
  return true;
}

}  // namespace

bool ParseInputScript(const std::string& text, InputScript& out, std::string& error) {
  out.clear();
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted too, so "line N" matches the file. The trailing '\r' is
  // dropped so CRLF files parse.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    InputSpan span;
    bool isContent = false;
    std::string reason = ParseLine(line, span, isContent);
    if (!reason.empty()) {
      error = "line " + std::to_string(number) + ": " + reason;
      // Cleared on error, so the caller never keeps a partial script.
      out.clear();
      return false;
    }
    if (isContent) out.push_back(span);
  }
  // Stable, so spans with the same start keep their file order. reach is a running maximum of
  // `to`: spans 0-100, 5-10 and 20-30 all get reach 100, so a search at tick 50 walks back past
  // 20-30 to 0-100.
  std::stable_sort(out.begin(), out.end(),
                   [](const InputSpan& a, const InputSpan& b) { return a.from < b.from; });
  int64_t reach = 0;
  for (InputSpan& span : out) {
    reach = std::max(reach, span.to);
    span.reach = reach;
  }
  return true;
}

// Only spans that start by `tick` can hold it; walking back from the last of them, none further
// back reaches it once `reach` falls short.
void ScriptStateAt(const InputScript& script, int64_t tick, uint8_t keys[256], uint16_t pads[2]) {
  // Cleared first, so a tick covered by no span reports nothing held.
  std::memset(keys, 0, 256);
  pads[0] = pads[1] = 0;
  auto startsLater = [](int64_t t, const InputSpan& span) { return t < span.from; };
  // upper_bound stops at the first span starting after `tick`. With spans 0-3 (reach 3) and 5-9
  // (reach 9), tick 4 lands on 5-9; stepping back to 0-3 finds reach 3 < 4, and the walk stops.
  auto span = std::upper_bound(script.begin(), script.end(), tick, startsLater);
  while (span != script.begin() && (--span)->reach >= tick) {
    if (span->to < tick) continue;
    for (int code = 0; code < 256; ++code) keys[code] |= span->keys[code];
    pads[0] |= span->pads[0];
    pads[1] |= span->pads[1];
  }
}

// rfind(..., 0) == 0 tests for the prefix. N is capped at 10^9 to fit the int field. An empty item
// such as "1,,2" fails ParseDecimal, and empty text yields no ticks, so it fails too.
bool ParseCaptureFrames(const std::string& text, CaptureFrames& out) {
  out = CaptureFrames{};
  if (text.rfind("every:", 0) == 0) {
    auto every = ParseDecimal(text.substr(6));
    if (!every || *every < 1 || *every > kMaxTick) return false;
    out.every = static_cast<int>(std::min<int64_t>(*every, 1'000'000'000));
    return true;
  }
  std::istringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    auto tick = ParseDecimal(item);
    if (!tick || *tick > kMaxTick) return false;
    out.ticks.push_back(*tick);
  }
  return !out.ticks.empty();
}

bool CaptureMatches(const CaptureFrames& frames, int64_t tick) {
  // With every=3, ticks 0, 3 and 6 match. Tick 0 matches for any N.
  if (frames.every > 0) return tick % frames.every == 0;
  for (int64_t t : frames.ticks) {
    if (t == tick) return true;
  }
  return false;
}

// An explicit KORVANE_SCREEN wins. Otherwise headless mode answers windowed, and anything else
// answers -1, which means ask.
int ScreenAnswer() {
  std::string screen = Env("KORVANE_SCREEN");
  if (screen == "full") return 1;
  if (screen == "window") return 0;
  return std::string(Env("KORVANE_VIDEO")) == "headless" ? 0 : -1;
}

// The clock defaults to virtual only when headless and unset, and unset frames mean every:1.
// quitAfter stays -1 when unset. The script is read last, so a bad script fails with the other
// fields already filled.
bool LoadSettings(Settings& out, std::string& error) {
  out = Settings{};
  out.headless = std::string(Env("KORVANE_VIDEO")) == "headless";
  std::string clock = Env("KORVANE_CLOCK");
  if (clock != "" && clock != "virtual" && clock != "real") {
    error = "KORVANE_CLOCK: expected virtual or real, got '" + clock + "'";
    return false;
  }
  out.virtualClock = clock == "virtual" || (clock.empty() && out.headless);
  out.lockOff = std::string(Env("KORVANE_LOCK")) == "off";
  out.captureDir = Env("KORVANE_CAPTURE");
  out.audioDump = Env("KORVANE_AUDIO_DUMP");
  std::string frames = Env("KORVANE_CAPTURE_FRAMES");
  if (!ParseCaptureFrames(frames.empty() ? "every:1" : frames, out.captureFrames)) {
    error =
        "KORVANE_CAPTURE_FRAMES: expected every:N or a comma list of ticks, got '" + frames + "'";
    return false;
  }
  std::string quit = Env("KORVANE_QUIT_AFTER");
  if (!quit.empty()) {
    auto ticks = ParseDecimal(quit);
    if (!ticks || *ticks > kMaxTick) {
      error = "KORVANE_QUIT_AFTER: expected a tick number, got '" + quit + "'";
      return false;
    }
    out.quitAfter = *ticks;
  }
  std::string script = Env("KORVANE_INPUT");
  return script.empty() || LoadScript(script, out, error);
}

const Settings& Current() { return Stored(); }

// Current returns a reference to this same object, so references taken earlier see the new values.
void SetCurrent(Settings&& settings) { Stored() = std::move(settings); }

}  // namespace kit::headless
