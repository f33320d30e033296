#pragma once
// Texts as images, in every script the game's tables use: each character is
// drawn by the first font of a chain that has it (Latin, Cyrillic and Greek,
// then Devanagari, shaped, then Chinese, Japanese and Korean, then symbols),
// and rich-text tags (<b>, <i>, <color=...>, <size=...>) change the look of
// their runs. Fonts are the system's, found by path at run time. Rendered
// texts are cached by content.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/framebuffer.h"
#include "engine/render.h"

namespace app {

/// A font file of the chain and the face inside it.
struct FontFile {
  const char* path;
  int face;            ///< index in a collection file
  const char* script;  ///< ISO 15924 script the shaper is told; null to let it guess
};

/// The chain, in the order characters try it; files that are missing are skipped.
std::span<const FontFile> fontChain();

/// One run of a rich text: its characters and how they look.
struct RichRun {
  std::string_view text;
  bool bold = false;
  bool italic = false;
  bool hasColor = false;
  Rgba8 color;
  float points = 0.f;  ///< from a size tag; 0: the text's own size
};

/// Splits `text` at its rich-text tags, with their effects nested; unknown
/// tags and stray '<' stay text. Replaces `out`.
void parseRichText(std::string_view text, std::vector<RichRun>& out);

/// A colour tag's value: #rgb, #rrggbb, #rrggbbaa or a colour name; absent when unreadable.
bool parseTagColor(std::string_view value, Rgba8& out);

struct TextRequest {
  std::string_view text;
  bool richText = false;
  int pixelSize = 16;
  float pixelsPerPoint = 1.f;  ///< for size tags
  bool bold = false;
  bool italic = false;
  int wrapWidth = 0;  ///< pixels; 0: lines break only at '\n'
  engine::TextAlignment align = engine::TextAlignment::Left;
  Rgba8 color{255, 255, 255, 255};  ///< of runs without a colour tag
  /// Its size changes from frame to frame (a text scaled by a tween): the
  /// last size drawn of the same text may stand in, scaled, rather than
  /// opening and drawing the fonts at every size it passes through.
  bool sizeMoving = false;
};

class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  /// Whether texts can be drawn: the font engine started and a font opened.
  /// Logged once when not.
  bool available();
  /// The text as an image (straight alpha, rows top-down); null when it is
  /// empty, only blanks, or cannot be drawn. Valid until `evict`.
  const PixelImage* render(const TextRequest& request, std::uint64_t frame);
  /// As `render`; `scale` is what the image's size is to be multiplied by: 1
  /// unless a stand-in for a moving size was given.
  const PixelImage* render(const TextRequest& request, std::uint64_t frame, float& scale);
  /// The first character of `text` no font of the chain has; 0 when each has one.
  char32_t missingGlyph(std::string_view text);
  /// Drops the texts not drawn for a while.
  void evict(std::uint64_t frame);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The most pixels tall `render` can draw the text, its scale counted: from
/// its sizes and the lines it can break into, without opening a font, so a
/// text that cannot reach what is kept of a frame need not be drawn at all.
float tallestText(const TextRequest& request);

/// A fresh, non-zero number naming an image's pixels to a texture cache.
std::uint64_t nextImageSerial();

}  // namespace app
