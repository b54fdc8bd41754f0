// Typed reading of TOML tables with errors that name file, line and field, shared by the motion,
// command and rule readers. Every table is checked for keys it does not know, so a misspelt field
// is an error rather than a silently ignored line.
#pragma once
#include <toml++/toml.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fighter_data.h"

namespace fighters {

using Names = std::vector<std::pair<const char*, int>>;

toml::table ParseToml(const std::string& path);
toml::table ParseTomlText(const std::string& text, const std::string& path);
int64_t LineOf(const toml::node* n);

class Fields {
 public:
  // An empty `allowed` list leaves the keys to the caller to check.
  Fields(const std::string& file, const toml::table& t, std::string where, std::initializer_list<const char*> allowed);

  const toml::node* Get(const char* key) const { return table_.get(key); }
  bool Has(const char* key) const { return table_.get(key) != nullptr; }
  int64_t Line(const char* key) const;
  std::string Field(const char* key) const { return where_.empty() ? key : where_ + "." + key; }
  const std::string& File() const { return file_; }
  const std::string& Where() const { return where_; }

  [[noreturn]] void Fail(const char* key, const std::string& message) const;

  int64_t Int(const char* key, int64_t lo, int64_t hi, int64_t fallback) const;
  int64_t NeedInt(const char* key, int64_t lo, int64_t hi) const;
  // A byte flag: true/false, or a number 0..255 (files may hold any byte).
  int64_t Flag(const char* key, int64_t fallback = 0) const;
  // A name from `names`, or a plain number in lo..hi.
  int64_t Enum(const char* key, const Names& names, int64_t lo, int64_t hi, int64_t fallback) const;
  std::string Str(const char* key, const std::string& fallback) const;
  const toml::array* Array(const char* key) const;
  // [x1, y1, x2, y2]
  Box BoxValue(const char* key, const toml::node& n) const;
  std::pair<int64_t, int64_t> Pair(const char* key) const;

 private:
  const std::string& file_;
  const toml::table& table_;
  std::string where_;
};

// Writes TOML scalars for the dump.
std::string Quote(const std::string& s);
const char* NameOf(const Names& names, int value);

}  // namespace fighters
