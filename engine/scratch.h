#pragma once
// Reusable scratch lists for work that runs every frame and may re-enter
// itself (a hook run from one walk starts another): each nesting level leases
// its own vector, which keeps its capacity for the next lease, so once the
// deepest nesting and the longest list have been seen nothing allocates.
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <class T>
class ScratchLists {
 public:
  class Lease {
   public:
    explicit Lease(ScratchLists& owner) : owner_(owner), list_(owner.take()) {}
    ~Lease() { --owner_.depth_; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<T>& operator*() const { return list_; }
    std::vector<T>* operator->() const { return &list_; }

   private:
    ScratchLists& owner_;
    std::vector<T>& list_;
  };

  /// An empty list, the caller's until the lease ends.
  Lease lease() { return Lease(*this); }

 private:
  std::vector<T>& take() {
    // A deque keeps the outer levels' lists in place as it grows.
    if (depth_ == lists_.size()) lists_.emplace_back();
    std::vector<T>& list = lists_[depth_++];
    list.clear();
    return list;
  }

  std::deque<std::vector<T>> lists_;
  std::size_t depth_ = 0;
};

}  // namespace engine
