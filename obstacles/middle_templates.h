#pragma once
// The templates of the middle turn's objects, built in code: the ring markers
// (a band of arrows around the row's foot), the block eater's head and its
// four body pieces, and the parts that the lasers and the cake drive on their
// piece templates (charge indicators, light, animator; colour markers, berry).
#include <array>
#include <string_view>

namespace engine {
class World;
class GameObject;
struct Template;
}  // namespace engine

class WinCondition;

namespace obstacles {

inline constexpr std::string_view kRingLeftPath = "Conditions/RingSwapMarkerLeft";
inline constexpr std::string_view kRingRightPath = "Conditions/RingSwapMarkerRight";
inline constexpr std::string_view kBlockEaterPath = "Conditions/BlockEater";
/// Bodies A to D: straight, the two turns, and the tail left by a first step.
inline constexpr std::array<std::string_view, 4> kBlockEaterBodyPaths = {
    "Conditions/BlockEaterBodyA", "Conditions/BlockEaterBodyB", "Conditions/BlockEaterBodyC",
    "Conditions/BlockEaterBodyD"};
/// The laser model's animator states.
inline constexpr std::string_view kLaserAutoShot = "CuboLaserRojo";
inline constexpr std::string_view kLaserManualShot = "CuboLaserAmarillo";

/// Adds the templates above that the world lacks.
void registerMiddleTemplates(engine::World& w);
/// One of the templates above, registering them first when missing; null (with
/// a log line) for another path.
const engine::Template* middleTemplate(engine::World& w, std::string_view path);

/// The driven parts of a laser or cake piece template; other kinds are left
/// as they are.
void addMiddleParts(engine::GameObject& root, WinCondition& piece);

}  // namespace obstacles
