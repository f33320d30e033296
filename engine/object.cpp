#include "engine/object.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 0;
};

struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is the null slot
  std::vector<std::uint32_t> free;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

Object::Object() {
  auto& r = registry();
  if (!r.free.empty()) {
    slot_ = r.free.back();
    r.free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(r.slots.size());
    r.slots.emplace_back();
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
}

Object* Object::resolve(std::uint32_t slot, std::uint32_t generation) {
  auto& r = registry();
  if (slot >= r.slots.size()) return nullptr;
  const auto& s = r.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
