#pragma once
// The power-up pieces a level lays and takes away many times: a piece that is
// done is put away (at the point of the frame where it would have been
// destroyed) and the next piece of its kind is that one, laid again as a new
// one would be. A piece holding anything the reset does not cover goes as before.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object.h"
#include "engine/world.h"

class blockPowerUp;

namespace powerups {

class PiecePool final : public engine::Service {
 public:
  explicit PiecePool(engine::World& w) : world_(w) {}

  /// Gets ready for a level being built: a resting place among its objects
  /// and `count` pieces of each template made now, so the level's first
  /// pieces make nothing either.
  void prepare(std::span<const engine::Template* const> templates, int count);
  /// A piece of the template at the world pose, as `World::instantiate` makes
  /// one: a root of the scene, active, named as a copy.
  engine::GameObject* take(const engine::Template& t, const glm::vec3& position, const glm::quat& rotation);
  /// Ends a piece as `World::destroy` would, at the same point of the frame.
  void release(engine::GameObject* piece);

  void endOfFrame() override;

  /// Pieces put away and ready to be laid again (for tests and figures).
  std::size_t resting() const;

 private:
  static constexpr std::size_t kMaxParts = 12;
  /// What a mesh of a new piece shows.
  struct Look {
    bool present = false;
    bool enabled = true;
    const void* material = nullptr;
    int sortingLayerID = 0;
    std::string sortingLayerName;
    int sortingOrder = 0;
    int shadowCastingMode = 0;
    bool receiveShadows = true;
    bool isVisible = true;
  };
  /// What one object of a new piece is; the hierarchy breadth by breadth.
  struct Part {
    std::string name;
    std::size_t children = 0;    ///< the template's own children
    std::size_t components = 0;
    bool active = true;
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
    Look look;
  };
  /// What the piece component of a new piece holds; parts by their index, -1 for none.
  struct Fresh {
    int type = 0;
    int colorTarget = 0;
    float originalScale = 1.f;
    std::array<int, 5> parts{};  ///< individual, combo, pivot, morph, model
  };
  struct Kind {
    const engine::Template* t = nullptr;
    bool learned = false;
    bool reusable = false;
    std::vector<Part> parts;
    Fresh piece;
    std::vector<engine::Ref<engine::GameObject>> rest;
  };
  using Walk = std::array<engine::GameObject*, kMaxParts>;

  Kind& kindOf(const engine::Template& t);
  engine::GameObject* make(Kind& k, const glm::vec3& position, const glm::quat& rotation);
  void learn(Kind& k, engine::GameObject& made);
  /// The template's objects of `piece` as learn() listed them (children added
  /// since are left out); 0 when they no longer have the template's shape.
  std::size_t walk(const Kind& k, engine::GameObject& piece, Walk& out) const;
  /// True when everything a reset leaves alone is still as it was made.
  bool unchanged(const Kind& k, const Walk& parts, std::size_t n) const;
  void putAway(engine::GameObject* piece);

  engine::World& world_;
  std::vector<Kind> kinds_;
  std::vector<engine::Ref<engine::GameObject>> leaving_;  ///< released this frame
  engine::Ref<engine::GameObject> shelf_;                 ///< where the put-away pieces rest
};

}  // namespace powerups
