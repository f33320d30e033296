/*
 * Stores material properties as name-value pairs in vectors searched from the front, and gives
 * renderers a private material on demand. Setters overwrite a found name or append a new one, so a
 * name occurs once per vector. In Renderer, ownsMaterial_ decides whether material() hands out the
 * current material or first replaces it with a copy.
 */
#include "engine/render.h"

#include <algorithm>
#include <atomic>

#include "engine/log.h"

namespace engine {
namespace {

template <class V>
auto findProperty(V& props, std::string_view name) {
  return std::find_if(props.begin(), props.end(), [&](const auto& p) { return p.first == name; });
}

}  // namespace

std::uint64_t nextPictureSerial() {
  // Atomic, so threads calling at once get different serials. The increment comes before the read,
  // so the first serial is 1 and 0 stays free for uncached pictures.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

Material::Material(std::string n, std::string shader) : name(std::move(n)), shaderName(std::move(shader)) {
  // Gives color() a main colour to find from the start; without it the first read would log a
  // warning.
  colors_.emplace_back(std::string(kMainColor), Color::white);
}

// A copy is a new material: it does not share ownership bookkeeping.
Material::Material(const Material& other)
    : std::enable_shared_from_this<Material>(),
      name(other.name),
      shaderName(other.shaderName),
      mainTexture(other.mainTexture),
      colors_(other.colors_),
      floats_(other.floats_),
      offsets_(other.offsets_) {}

// The shared_from_this base is left out on purpose: the target keeps its own owners and takes over
// only the values.
Material& Material::operator=(const Material& other) {
  name = other.name;
  shaderName = other.shaderName;
  mainTexture = other.mainTexture;
  colors_ = other.colors_;
  floats_ = other.floats_;
  offsets_ = other.offsets_;
  return *this;
}

std::shared_ptr<Material> Material::create(std::string n, std::string shader) {
  return std::make_shared<Material>(std::move(n), std::move(shader));
}

bool Material::hasColor(std::string_view property) const { return findProperty(colors_, property) != colors_.end(); }

Color Material::getColor(std::string_view property) const {
  auto it = findProperty(colors_, property);
  if (it == colors_.end()) {
    log().warn("material '{}' has no colour property '{}'", name, property);
    return Color::clear;
  }
  return it->second;
}

void Material::setColor(std::string_view property, const Color& c) {
  auto it = findProperty(colors_, property);
  if (it == colors_.end())
    colors_.emplace_back(std::string(property), c);
  else
    it->second = c;
}

bool Material::hasFloat(std::string_view property) const { return findProperty(floats_, property) != floats_.end(); }

float Material::getFloat(std::string_view property) const {
  auto it = findProperty(floats_, property);
  if (it == floats_.end()) {
    log().warn("material '{}' has no float property '{}'", name, property);
    return 0.f;
  }
  return it->second;
}

void Material::setFloat(std::string_view property, float value) {
  auto it = findProperty(floats_, property);
  if (it == floats_.end())
    floats_.emplace_back(std::string(property), value);
  else
    it->second = value;
}

glm::vec2 Material::getTextureOffset(std::string_view property) const {
  auto it = findProperty(offsets_, property);
  // An offset that was never set is an ordinary case, so unlike the colour and float getters this
  // logs nothing.
  return it == offsets_.end() ? glm::vec2(0.f) : it->second;
}

void Material::setTextureOffset(std::string_view property, const glm::vec2& offset) {
  auto it = findProperty(offsets_, property);
  if (it == offsets_.end())
    offsets_.emplace_back(std::string(property), offset);
  else
    it->second = offset;
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  // Clearing the flag makes the next material() call copy again, even if this renderer owned a
  // material before. A null `m` is accepted here, and material() then starts from a default one.
  ownsMaterial_ = false;
}

Material& Renderer::material() {
  if (!ownsMaterial_) {
    // A shared "Wood" becomes a private "Wood (Instance)"; later calls skip this block, so the
    // suffix is added once. From then on sharedMaterial() returns the copy too.
    material_ = material_ ? std::make_shared<Material>(*material_) : Material::create();
    material_->name += " (Instance)";
    ownsMaterial_ = true;
  }
  return *material_;
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
  // material() dereferences an owned material without a null check, so null must not get past this
  // point.
  if (!m) {
    log().warn("renderer on '{}' given no material; keeping a default one", name());
    m = Material::create();
  }
  material_ = std::move(m);
  ownsMaterial_ = true;
}

}  // namespace engine
