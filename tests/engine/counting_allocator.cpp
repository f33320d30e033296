// The hud tests' counting hook, linked into this program as well.
#include "hud/counting_allocator.cpp"  // NOLINT(bugprone-suspicious-include)
