// This process's memory as the kernel counts it, and a limit on it, for the tests that show
// what happens when the memory left is too small for a text.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <string>

namespace figcalc::testing_support {

// The bytes this process maps (field 0 of statm) or holds in memory (field 1).
inline std::uint64_t MemoryField(int field) {
    std::ifstream statm("/proc/self/statm");
    std::string pages;
    for (int i = 0; i <= field; ++i)
        statm >> pages;
    std::uint64_t count = 0;
    std::from_chars(pages.data(), pages.data() + pages.size(), count);
    return count * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}
inline std::uint64_t MappedBytes() {
    return MemoryField(0);
}
inline std::uint64_t ResidentBytes() {
    return MemoryField(1);
}

// Leaves this process `headroom` bytes of address space beyond what it maps now, for as long
// as it lives.
class AddressSpaceLimit {
  public:
    explicit AddressSpaceLimit(std::uint64_t headroom) {
        getrlimit(RLIMIT_AS, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = static_cast<rlim_t>(MappedBytes() + headroom);
        setrlimit(RLIMIT_AS, &limited);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &previous_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

  private:
    rlimit previous_{};
};

}  // namespace figcalc::testing_support
