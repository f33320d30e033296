#pragma once
// The level's effect templates, "VFX/<name>": one per template field of the
// particle registry. Each is a one-shot particle burst that removes itself when
// its particles are gone, drawn as a tinted spark picture while it lives; the
// interface effects are drawn as an interface image instead, since they are
// made under the HUD canvas.
#include <span>
#include <string>
#include <string_view>

#include "hud/vfx_controll.h"

namespace engine {
class World;
}  // namespace engine

namespace vfx_templates {

struct Effect {
  std::string_view name;  ///< the template is "VFX/" + name
  VFXControll::TemplateRef VFXControll::*field;
  engine::Color color;
  float seconds;  ///< how long it shows
  float size;     ///< world units (or interface units / 100) across
  bool ui;        ///< made under the HUD canvas
};

/// Every template field of the registry, once.
std::span<const Effect> effects();
/// The effect of a name; null for a name the registry does not hold.
const Effect* effectNamed(std::string_view name);

/// The template path of an effect name.
std::string effectPath(std::string_view name);
/// The path of the block-break effect of a colour code.
std::string blockBreakPath(int colourCode);

/// Registers the templates the world does not hold yet.
void registerEffectTemplates(engine::World& world);
/// Registers, unless the world holds it, a template of the registry's own kind
/// of burst under a path of the caller's (the effects that other templates
/// carry in a field of their own).
void registerBurst(engine::World& world, const std::string& path, const engine::Color& color, float seconds,
                   float size);
/// Gives the registry every template, the per-colour block breaks and the
/// empty effect of the low-effects setting.
void giveEffects(engine::World& world, VFXControll& registry);

}  // namespace vfx_templates
