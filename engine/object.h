#pragma once
// Generational handles: every scene object and component holds a slot in one
// registry; a Ref<T> keeps (slot, generation) and reads absent once the object
// is gone, so a field that was never cleared can never dangle.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 0;
};
// The registry's table as object.cpp last grew it: every handle's look-up
// reads it inline, a frame that shows or breaks many objects makes thousands.
inline constinit const ObjectSlot* g_objectSlots = nullptr;
inline constinit std::size_t g_objectSlotCount = 0;
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }

  /// Looks a slot up; null when that generation of the slot is gone.
  static Object* resolve(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= detail::g_objectSlotCount) return nullptr;
    const detail::ObjectSlot& s = detail::g_objectSlots[slot];
    return s.generation == generation ? s.object : nullptr;
  }

 private:
  std::uint32_t slot_;
  std::uint32_t generation_;
};

/// A weak reference to an Object-derived type.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  Ref(T& p) { reset(&p); }
  template <class U>
  Ref(const Ref<U>& other) : slot_(other.slot_), generation_(other.generation_) {
    static_assert(std::is_base_of_v<T, U>);
  }

  void reset(T* p = nullptr) {
    if (p) {
      slot_ = static_cast<const Object*>(p)->slot();
      generation_ = static_cast<const Object*>(p)->generation();
    } else {
      slot_ = 0;
      generation_ = 0;
    }
  }

  T* get() const { return slot_ ? static_cast<T*>(Object::resolve(slot_, generation_)) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  template <class U>
  friend class Ref;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
