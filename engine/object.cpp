#include "engine/object.h"

#include <algorithm>

namespace engine {
namespace {

using Slot = detail::ObjectSlot;

struct Registry {
  std::vector<Slot> slots;  // slot 0, the null slot, comes with the first object
  std::vector<std::uint32_t> free;
  std::size_t freedSinceOrdered = 0;
  std::vector<bool> isFree;  // kept for the next ordering
};

// A scene's teardown frees its slots in the order its objects went, scattered
// over the table, and the next scene built on them would touch a cold line of
// the table for each new object. After many frees the free slots are handed
// out lowest first again, so a build walks the table in order.
constexpr std::size_t kOrderAfterFrees = 1024;

void orderFree(Registry& r) {
  r.freedSinceOrdered = 0;
  r.isFree.assign(r.slots.size(), false);
  for (const std::uint32_t s : r.free) r.isFree[s] = true;
  r.free.clear();
  for (std::size_t s = r.slots.size(); s-- > 1;)
    if (r.isFree[s]) r.free.push_back(static_cast<std::uint32_t>(s));
}

// Made before any code runs and never destroyed: every handle's look-up reads
// it without a guard, and an object that goes late at exit still finds it.
union RegistryStorage {
  constexpr RegistryStorage() : r() {}
  ~RegistryStorage() {}
  Registry r;
};
constinit RegistryStorage storage;

Registry& registry() { return storage.r; }

}  // namespace

Object::Object() {
  auto& r = registry();
  if (r.slots.empty()) r.slots.emplace_back();
  if (r.freedSinceOrdered >= std::max(kOrderAfterFrees, r.slots.size() / 4)) orderFree(r);
  if (!r.free.empty()) {
    slot_ = r.free.back();
    r.free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(r.slots.size());
    r.slots.emplace_back();
    detail::g_objectSlots = r.slots.data();
    detail::g_objectSlotCount = r.slots.size();
    // Grown with the table, so that an ordering in a steady frame allocates nothing.
    if (r.isFree.capacity() < r.slots.capacity()) r.isFree.reserve(r.slots.capacity());
  }
  auto& s = r.slots[slot_];
  s.object = this;
  generation_ = ++s.generation;
}

Object::~Object() {
  auto& r = registry();
  auto& s = r.slots[slot_];
  s.object = nullptr;
  ++s.generation;
  r.free.push_back(slot_);
  ++r.freedSinceOrdered;
}

}  // namespace engine
