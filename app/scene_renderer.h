#pragma once
// Draws a world into a Framebuffer, independent of any window: the main
// camera's view of the active objects (mesh renderers as shaded boxes, sprites
// as flat quads, world texts as labels, marked pieces as glyphs, skeletal
// animations as figures of bones, live particles as quads facing the view),
// painted back to front, then the canvases' widgets from their rect transforms.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/framebuffer.h"
#include "engine/render.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app {

class Painter;

enum class GlyphShape { Ring, Disc, Cross, Star };

/// A recognisable shape drawn over an object whose name or tag is a piece
/// kind, so pieces read on blocks that are all boxes.
struct Marker {
  std::string_view name;  ///< compared with the object's name and tag, ignoring case
  GlyphShape shape;
  engine::Color color;
};

/// The marker table, in lookup order.
std::span<const Marker> markers();
/// The object's marker; null when it has none.
const Marker* markerFor(const engine::GameObject& obj);

/// `text` without rich-text tags (<b>, </i>, <color=#ff0000>, <size=40> ...);
/// any other '<' is kept. Replaces `out`.
void stripRichText(std::string_view text, std::string& out);

/// What the last render drew.
struct RenderStats {
  int faces = 0;  ///< box faces after culling
  int sprites = 0;
  int glyphs = 0;
  int labels = 0;   ///< world texts
  int widgets = 0;  ///< canvas images and texts
  int rigs = 0;     ///< skeletal animations' figures
  int particles = 0;
  /// The most bytes of pictures decoded from files held at once.
  std::size_t pictureBytes = 0;
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Clears `target` and draws the world as its main camera sees it; without
  /// a main camera only the canvases are drawn.
  void render(engine::World& world, Framebuffer& target);
  /// The same draw list through any painter.
  void render(engine::World& world, Painter& target);
  const RenderStats& stats() const;
  /// Whether texts can be drawn: the font opened. Logged once when not.
  bool textAvailable();

  /// The pictures decoded from files (and the tiles cut from pictures) that
  /// are kept for the next frames, and their pixel bytes.
  struct Decoded {
    std::size_t pictures = 0;
    std::size_t bytes = 0;
  };
  Decoded decoded() const;
  /// Lets go of what `decoded()` counts, for a draw that is not repeated; a
  /// later frame decodes what it draws again, from the files as they are then.
  void releasePictures();
  /// The bytes the draw lists hold between frames.
  std::size_t listBytes() const;

  engine::Color background{0.09f, 0.11f, 0.16f, 1.f};
  /// Whether the overlay canvases are drawn over the camera's picture.
  bool drawOverlays = true;
  /// Whether pictures decoded from files are kept for the next frames. When
  /// not, a sprite's or an image's picture is decoded as it is painted and
  /// dropped for the next one, so a draw holds one at a time (the same
  /// pixels, decoded again each time they are drawn). Only for a painter that
  /// draws at once, as the software framebuffer does.
  bool keepPictures = true;
  /// Whether the draw lists stay sized for the next frames (so a steady frame
  /// allocates nothing); when not, they grow to what a draw holds and are
  /// given back after it.
  bool keepLists = true;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
