/*
 * Parses TOML sources and reads typed values from one table, turning every parse failure or bad
 * value into a SourceError whose text is "file:line: field: message". A Fields object holds
 * references to the file name and the table, so both must outlive it. Its constructor rejects
 * unknown keys once, and afterwards each getter returns its fallback when the key is absent and
 * throws through Fail when the value has the wrong type or range. Quote and NameOf work the other
 * way, turning values back into text.
 */
#include "toml_fields.h"

#include <cstdio>

namespace fighters {

SourceError::SourceError(const std::string& file, int64_t line, const std::string& field, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + field + ": " + message) {}

toml::table ParseToml(const std::string& path) {
  try {
    return toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    // Syntax errors carry the line where the bad token begins and the pseudo-field "(syntax)", so
    // they print like field errors.
    throw SourceError(path, e.source().begin.line, "(syntax)", std::string(e.description()));
  }
}

toml::table ParseTomlText(const std::string& text, const std::string& path) {
  try {
    return toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    throw SourceError(path, e.source().begin.line, "(syntax)", std::string(e.description()));
  }
}

int64_t LineOf(const toml::node* n) { return n ? int64_t(n->source().begin.line) : 0; }

// The allowed list is matched key by key with exact, case-sensitive string compares; the first
// unknown key met throws, using that key's own line.
Fields::Fields(const std::string& file, const toml::table& t, std::string where, std::initializer_list<const char*> allowed)
    : file_(file), table_(t), where_(std::move(where)) {
  if (allowed.size() == 0) return;
  for (const auto& [key, node] : t) {
    bool known = false;
    for (const char* a : allowed) known = known || key.str() == a;
    if (!known) throw SourceError(file_, LineOf(&node), Field(std::string(key.str()).c_str()), "unknown field");
  }
}

// An absent key has no line of its own, so the error points at the table that should have held it.
int64_t Fields::Line(const char* key) const {
  const toml::node* n = table_.get(key);
  return n ? LineOf(n) : LineOf(&table_);
}

void Fields::Fail(const char* key, const std::string& message) const {
  throw SourceError(file_, Line(key), Field(key), message);
}

// value_exact accepts only TOML integers, so 2.0, "2" and true all fail here; the range is
// inclusive, so palettes = 3 against 1..2 reports "3 is out of range 1..2". Fail never returns, so
// *v is only read after a value was found.
int64_t Fields::Int(const char* key, int64_t lo, int64_t hi, int64_t fallback) const {
  const toml::node* n = table_.get(key);
  if (!n) return fallback;
  auto v = n->value_exact<int64_t>();
  if (!v) Fail(key, "expected a whole number");
  if (*v < lo || *v > hi) Fail(key, std::to_string(*v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
  return *v;
}

// The Has check means the fallback of 0 passed to Int is never what a caller gets.
int64_t Fields::NeedInt(const char* key, int64_t lo, int64_t hi) const {
  if (!Has(key)) Fail(key, "is missing");
  return Int(key, lo, hi, 0);
}

int64_t Fields::Flag(const char* key, int64_t fallback) const {
  const toml::node* n = table_.get(key);
  if (!n) return fallback;
  // A boolean gives 1 or 0; anything else must be an integer 0..255, and the fallback passed on is
  // unused because the key is present.
  if (auto b = n->value_exact<bool>()) return *b ? 1 : 0;
  return Int(key, 0, 255, fallback);
}

int64_t Fields::Enum(const char* key, const Names& names, int64_t lo, int64_t hi, int64_t fallback) const {
  const toml::node* n = table_.get(key);
  if (!n) return fallback;
  // Names are compared exactly and the first match wins; an unknown name lists every known one,
  // comma-separated, in the error. Values that are not strings go on to the numeric range check.
  if (auto s = n->value_exact<std::string>()) {
    for (const auto& [name, value] : names)
      if (*s == name) return value;
    std::string known;
    for (const auto& [name, value] : names) known += std::string(known.empty() ? "" : ", ") + name;
    Fail(key, "unknown name \"" + *s + "\" (known: " + known + ")");
  }
  return Int(key, lo, hi, fallback);
}

std::string Fields::Str(const char* key, const std::string& fallback) const {
  const toml::node* n = table_.get(key);
  // The fallback is used only when the key is absent; an empty string written in the file is
  // returned as it is.
  if (!n) return fallback;
  auto s = n->value_exact<std::string>();
  if (!s) Fail(key, "expected a string");
  return *s;
}

const toml::array* Fields::Array(const char* key) const {
  const toml::node* n = table_.get(key);
  // Absent gives null so callers can choose between "optional" and "missing"; present but not an
  // array throws.
  if (!n) return nullptr;
  const toml::array* a = n->as_array();
  if (!a) Fail(key, "expected an array");
  return a;
}

// The node is passed in rather than looked up by key, so errors use that node's own line; the key
// only names the field in the message.
Box Fields::BoxValue(const char* key, const toml::node& n) const {
  const toml::array* a = n.as_array();
  if (!a || a->size() != 4) throw SourceError(file_, LineOf(&n), Field(key), "a box is [x1, y1, x2, y2]");
  int16_t v[4];
  for (int i = 0; i < 4; ++i) {
    auto x = (*a)[size_t(i)].value_exact<int64_t>();
    if (!x || *x < -32768 || *x > 32767) throw SourceError(file_, LineOf(&n), Field(key), "box corners are whole numbers in -32768..32767");
    v[i] = int16_t(*x);
  }
  return Box{v[0], v[1], v[2], v[3]};
}

std::pair<int64_t, int64_t> Fields::Pair(const char* key) const {
  const toml::node* n = table_.get(key);
  const toml::array* a = n ? n->as_array() : nullptr;
  // Unlike the other getters, an absent key fails here too, since there is no fallback.
  if (!a || a->size() != 2) Fail(key, "expected [low, high]");
  auto x = (*a)[0].value_exact<int64_t>();
  auto y = (*a)[1].value_exact<int64_t>();
  if (!x || !y || *x < -32768 || *x > 32767 || *y < -32768 || *y > 32767) Fail(key, "expected two whole numbers in -32768..32767");
  return {*x, *y};
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Returns the first name with this value, or null when no name has it, leaving the caller to write
// the plain number.
const char* NameOf(const Names& names, int value) {
  for (const auto& [name, v] : names)
    if (v == value) return name;
  return nullptr;
}

}  // namespace fighters
