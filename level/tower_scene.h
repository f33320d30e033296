#pragma once
// The level scene's tower: the "TowerControll" object, its pooled blocks (one
// object per block, each with a fixed colour, all children of the tower) and
// the templates the tower and its blocks instantiate.
#include <string_view>

namespace engine {
class World;
class GameObject;
}  // namespace engine

class TowerControll;

namespace tower_scene {

/// Colours a block can have; a level plays the first `avalibleMaterials`.
inline constexpr int kColourCount = 6;
/// Blocks per colour: a full tower (9 x 24) plus the blocks that drop in before
/// the destroyed ones are back, even for a level of two colours.
inline constexpr int kBlocksPerColour = 160;

/// Template paths.
inline constexpr std::string_view kEmptyBlock = "Tower/EmptyBlock";
inline constexpr std::string_view kOrnamentSmall = "Tower/Ornament1x1";
inline constexpr std::string_view kOrnamentLarge = "Tower/Ornament2x2";
inline constexpr std::string_view kSelectionMarker = "Tower/SelectionMarker";
inline constexpr std::string_view kSelectParticle = "Tower/SelectParticle";
inline constexpr std::string_view kChainParticle = "Tower/ChainParticle";
inline constexpr std::string_view kSwapParticle = "Tower/SwapParticle";
inline constexpr std::string_view kGem = "Tower/Gem";

/// The block template of a colour: "Tower/Block0" to "Tower/Block5".
const char* blockTemplatePath(int colour);

/// Registers every template above once; later calls change nothing.
void registerTowerTemplates(engine::World& world);

struct TowerObjectsOptions {
  int blocksPerColour = kBlocksPerColour;
};

/// Gives an existing tower its materials, templates, crown and pooled blocks
/// (children of the tower's object): first the empty-cell marker, then the
/// blocks colour by colour.
void populateTower(engine::World& world, TowerControll& tower, const TowerObjectsOptions& options = {});

/// Builds the tower object "TowerControll" (under `parent`, else a root of the
/// scene being built) and populates it. Registers the templates when they
/// are missing.
TowerControll& buildTowerObjects(engine::World& world, engine::GameObject* parent = nullptr,
                                 const TowerObjectsOptions& options = {});

}  // namespace tower_scene
