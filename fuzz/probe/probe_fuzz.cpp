// A fuzz target for testing the runner itself: the aborting build aborts on
// an input that starts with "boom", as a real target would on a fault; the
// other never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
#ifdef PROBE_ABORTS
    if (size >= 4 && std::memcmp(data, "boom", 4) == 0)
        std::abort();
#else
    (void)data;
    (void)size;
#endif
    return 0;
}
