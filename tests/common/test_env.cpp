// Every test binary runs headless and without the single-instance lock, whoever starts it.
// KORVANE_TEST_ENV holds "NAME=VALUE" entries separated by '|'; entries already in the
// environment are left alone so a developer can override them by hand.
#include <cstdlib>
#include <string>

namespace {

const bool kEnvironmentSet = [] {
  const std::string entries = KORVANE_TEST_ENV;
  size_t start = 0;
  while (start < entries.size()) {
    size_t end = entries.find('|', start);
    if (end == std::string::npos) end = entries.size();
    const std::string entry = entries.substr(start, end - start);
    const size_t equals = entry.find('=');
    if (equals != std::string::npos) {
      setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 0);
    }
    start = end + 1;
  }
  return true;
}();

}  // namespace
