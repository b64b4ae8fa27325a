// Fuzzing the scenario parser with any text.
#include "Scenario.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Each input gets a new Scenario, so nothing carries over between runs. Whether parsing succeeds
// is ignored: only crashes and sanitizer reports count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > ls::Scenario::kMaxBytes) return 0;
    ls::Scenario s;
    std::string error;
    (void)s.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    return 0;
}
