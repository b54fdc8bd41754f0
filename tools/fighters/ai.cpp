// ai.toml: the computer player's guard rate and rules, written out as the binary .ai image.
#include <map>

#include "motions_source.h"

namespace fighters {
namespace {

const Names kPosture = {{"any", 0}, {"not_air", 1}, {"air", 2}, {"standing", 3}, {"crouching", 4}};
const Names kButton = {{"none", 0}, {"A", 1}, {"B", 2}, {"C", 3}};

class AiReader {
 public:
  AiReader(const std::string& file, AiData& ai) : file_(file), ai_(ai) {}

  // Works in two passes: the first claims each rule's number and name, so the second, which builds
  // the steps, can resolve branch targets that name rules appearing later in the file.
  void Read(const toml::array& rules) {
    std::vector<std::pair<const toml::table*, int>> tables;
    int next = 1;
    for (const toml::node& n : rules) {
      const toml::table* t = n.as_table();
      if (!t) throw SourceError(file_, LineOf(&n), "rule", "expected a table");
      Fields f(file_, *t, "rule", kRuleKeys);
      // A rule without a number takes the one after the previous rule, so rules numbered 5 then
      // unnumbered get 5 and 6.
      int number = int(f.Int("number", 1, kAiRules - 1, next));
      // An implicit number that has run past the last rule slot is reported here.
      if (!f.Has("number") && next >= kAiRules) f.Fail("number", "more than 99 rules");
      // used_ marks numbers already taken, so two rules claiming one number are reported.
      if (used_[number]) f.Fail("number", "rule " + std::to_string(number) + " is defined twice");
      used_[number] = true;
      std::string name = f.Str("name", "");
      if (!name.empty()) {
        if (names_.count(name)) f.Fail("name", "rule name \"" + name + "\" is used twice");
        names_[name] = number;
      }
      tables.push_back({t, number});
      next = number + 1;
    }
    // Second pass, after every name is known.
    for (auto [t, number] : tables) Rule(*t, number);
  }

 private:
  static constexpr std::initializer_list<const char*> kRuleKeys = {
      "number", "name", "dx", "dy", "check_dy", "own", "opp", "weight", "chance", "cooldown", "steps"};

  void Rule(const toml::table& t, int number) {
    std::string where = "rule[" + std::to_string(number) + "]";
    Fields f(file_, t, where, kRuleKeys);
    AiRule& r = ai_.rules[number];
    if (f.Has("dx")) {
      auto [lo, hi] = f.Pair("dx");
      r.dxMin = int16_t(lo);
      r.dxMax = int16_t(hi);
    }
    if (f.Has("dy")) {
      auto [lo, hi] = f.Pair("dy");
      r.dyMin = int16_t(lo);
      r.dyMax = int16_t(hi);
    }
    // check_dy defaults to on exactly when a dy range is given.
    r.checkDy = uint8_t(f.Flag("check_dy", f.Has("dy") ? 1 : 0));
    r.ownPosture = uint8_t(f.Enum("own", kPosture, 0, 255, 0));
    r.oppPosture = uint8_t(f.Enum("opp", kPosture, 0, 255, 0));
    r.weight = uint8_t(f.Int("weight", 0, 255, 0));
    // chance defaults to 100; the other fields default to 0.
    r.chance = uint8_t(f.Int("chance", 0, 255, 100));
    r.cooldown = int16_t(f.Int("cooldown", -32768, 32767, 0));
    const toml::array* steps = f.Array("steps");
    if (!steps) return;
    // Keeps the step index within the rule's fixed step array.
    if (steps->size() > size_t(kAiStepsPerRule)) f.Fail("steps", "more than 20 steps");
    for (size_t i = 0; i < steps->size(); ++i) {
      const toml::table* st = (*steps)[i].as_table();
      if (!st) throw SourceError(file_, LineOf(&(*steps)[i]), f.Field("steps"), "a step is a table { dir = ..., ... }");
      // Each step gets its own Fields with a path such as rule[3].steps[0] for error messages.
      r.steps[i] = Step(Fields(file_, *st, where + ".steps[" + std::to_string(i) + "]",
                               {"dir", "button", "hold", "end", "end_if_no_connect", "end_if_close",
                                "advance_on_connect", "end_if_no_hit", "branch"}));
    }
  }

  AiStep Step(const Fields& f) {
    AiStep s{};
    s.digit = uint8_t(f.Int("dir", 0, 255, 0));
    s.button = uint8_t(f.Enum("button", kButton, 0, 255, 0));
    s.duration = uint8_t(f.Int("hold", 0, 255, 0));
    s.endAfter = uint8_t(f.Flag("end"));
    s.endIfNoConnect = uint8_t(f.Flag("end_if_no_connect"));
    s.endIfClose = uint8_t(f.Flag("end_if_close"));
    s.advanceOnConnect = uint8_t(f.Flag("advance_on_connect"));
    s.endIfNoHit = uint8_t(f.Flag("end_if_no_hit"));
    // A branch step stores its first target in duration and up to four more in branchRules, which
    // is why hold is refused; branch = ["dash", 7] with "dash" as rule 4 stores duration 4 and
    // branchRules[0] 7.
    if (const toml::array* b = f.Array("branch")) {
      if (f.Has("hold")) f.Fail("hold", "a branch step holds nothing: its first target takes the hold's place");
      if (b->size() > 5) f.Fail("branch", "at most 5 branch targets");
      s.branch = 1;
      for (size_t i = 0; i < b->size(); ++i) {
        uint8_t target = uint8_t(RuleRef(f, (*b)[i]));
        if (i == 0)
          s.duration = target;
        else
          s.branchRules[i - 1] = target;
      }
    }
    return s;
  }

  int RuleRef(const Fields& f, const toml::node& n) {
    if (auto s = n.value_exact<std::string>()) {
      auto it = names_.find(*s);
      if (it == names_.end()) throw SourceError(file_, LineOf(&n), f.Field("branch"), "unknown rule \"" + *s + "\"");
      return it->second;
    }
    auto v = n.value_exact<int64_t>();
    // A numeric target must fit a byte; named targets are looked up in names_ from the first pass.
    if (!v || *v < 0 || *v > 255) throw SourceError(file_, LineOf(&n), f.Field("branch"), "expected a rule name or a number");
    return int(*v);
  }

  const std::string& file_;
  AiData& ai_;
  std::map<std::string, int> names_;
  bool used_[kAiRules] = {};
};

}  // namespace

const Names& AiPostureNames() { return kPosture; }

void ReadAi(const std::string& file, const toml::table& doc, AiData& ai, bool allowFormat) {
  Fields top(file, doc, "", allowFormat ? std::initializer_list<const char*>{"format", "guard_rate", "rule", "patch"}
                                        : std::initializer_list<const char*>{"guard_rate", "rule"});
  // allowFormat widens the accepted top-level keys to include format and patch; guard_rate
  // defaults to 0.
  ai.guardRate = uint8_t(top.Int("guard_rate", 0, 255, 0));
  // Without a rule array every rule keeps its zeroed state.
  if (const toml::array* rules = top.Array("rule")) AiReader(file, ai).Read(*rules);
}

}  // namespace fighters
