/*
 * Builds the blueprint of each power-up piece and registers it under its path from the tower
 * scene's list. A builder gives the root a `blockPowerUp`, hangs a pivot under it and puts two
 * pictures on that pivot, the combo one inactive. The component's references are set here, so a
 * piece needs no search by name to find its parts.
 */
#include "powerups/piece_templates.h"

#include <iterator>
#include <string>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/world.h"
#include "level/tower_scene.h"
#include "powerups/block_power_up.h"

namespace powerups {
namespace {

struct Piece {
  int type;
  const char* picture;
};

// In the order of `tower_scene::kPieceTemplates`.
constexpr Piece kPieces[] = {{kHorizontalRockets, "Pieces/RocketsH"},
                             {kVerticalRockets, "Pieces/RocketsV"},
                             {kBomb, "Pieces/Bomb"},
                             {kColorRoller, "Pieces/ColorRoller"},
                             {kPaperPlane, "Pieces/PaperPlane"}};
// Compares the lengths alone: the order of the two lists has to be kept by hand, since they are
// matched by index.
static_assert(std::size(kPieces) == tower_scene::kPieceTemplates.size());

// The pictures are 64 pixels, 0.64 world units: this scale makes them a block wide.
constexpr float kPictureScale = 0.3f;

engine::GameObject& picture(engine::World& w, const char* name, engine::GameObject& parent, const char* sprite,
                            float scale) {
  engine::GameObject& g = w.createObject(name, &parent);
  g.addComponent<engine::SpriteRenderer>().sprite = sprite;
  g.transform().setLocalScale(glm::vec3(scale));
  return g;
}

// The combo picture gets 0.3 x 1.25 = 0.375, so a 0.64 unit picture comes out 0.24 wide.
void buildPiece(engine::GameObject& root, const Piece& piece) {
  engine::World& w = root.world();
  engine::GameObject& pivot = w.createObject("Pivot", &root);
  engine::GameObject& single = picture(w, "Individual", pivot, piece.picture, kPictureScale);
  engine::GameObject& combo = picture(w, "Combo", pivot, piece.picture, kPictureScale * 1.25f);
  combo.setActive(false);
  blockPowerUp& p = root.addComponent<blockPowerUp>();
  p.powerUpType = piece.type;
  p.animationPivot = &pivot;
  p.individualPart = &single;
  p.comboPart = &combo;
  // The plane's morph and model are both its single picture, so switching either of them acts on
  // that same object.
  if (piece.type == kPaperPlane) {
    p.morphObj = &single;
    p.modelObj = &single;
  }
}

}  // namespace

void registerPieceTemplates(engine::World& world) {
  for (std::size_t i = 0; i < std::size(kPieces); ++i) {
    const std::string path(tower_scene::kPieceTemplates[i]);
    // A path already registered keeps its template, so a second call changes nothing.
    if (world.hasTemplate(path)) continue;
    const Piece piece = kPieces[i];
    world.registerTemplate(path, [piece](engine::GameObject& root) { buildPiece(root, piece); });
  }
}

}  // namespace powerups
