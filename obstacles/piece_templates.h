#pragma once
// The piece templates ("Conditions/<name>") of every kind that has one, built
// in code. A piece is made at its block's model and parented to the block, so
// its local frame is the model's: +Z points out of the tower, one block is
// about 0.19 units wide and 0.2 high.
//
// Each kind is told apart by its model's colour and size, an icon (a glyph or a
// short text) and its pins: needles, studs, coloured bars, lights, figures.
#include <string_view>

#include "obstacles/win_condition.h"

namespace engine {
class World;
struct Template;
}  // namespace engine

namespace obstacles {

/// Pins a kind's template carries; the limits of its hits and digits follow from them.
int templatePinCount(conditionType kind);
/// Hits a kind's template carries before placement sets any.
int templateHits(conditionType kind);
/// Symbols of the matcher template (its pins).
inline constexpr int kMatcherSymbols = 4;

/// Adds every kind's template to the world's templates; a path already
/// registered is kept.
void registerPieceTemplates(engine::World& w);

/// The template of a path under "Conditions/", registering the piece templates
/// first when the world lacks them; null (with a log line) for an unknown path.
const engine::Template* pieceTemplate(engine::World& w, std::string_view path);

}  // namespace obstacles
