#pragma once
// The power-up piece templates a tower block can carry (level/tower_scene.h
// names their paths): the piece with its type, a pivot that dips as it
// appears, its picture and its combo picture.
namespace engine {
class World;
}  // namespace engine

namespace powerups {

/// Registers the five piece templates the world does not hold yet.
void registerPieceTemplates(engine::World& world);

}  // namespace powerups
