#include "app/text_painter.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/log.h"

namespace app {
namespace {

// As the Debian font packages install them (fonts-noto-core, fonts-noto-cjk,
// fonts-dejavu-core). The collection's first face is the Japanese one; it has
// every ideograph and the Korean syllables too.
constexpr FontFile kChain[] = {
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0, nullptr},
    {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", 0, "Deva"},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, nullptr},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, nullptr},
};

// Frames a rendered text stays cached without being drawn.
constexpr std::uint64_t kCacheFrames = 120;
constexpr int kSmallest = 4;  ///< pixels
constexpr int kLargest = 256;
// A text whose size moves is drawn this much larger than asked, and stands
// in down to that size; and a little smaller, up to this much.
constexpr float kAhead = 1.5f;
constexpr float kNearAbove = 1.1f;
// The size of the fonts asked which characters they have.
constexpr int kProbePoints = 16;


bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct NamedColor {
  std::string_view name;
  Rgba8 color;
};
constexpr NamedColor kColorNames[] = {
    {"black", {0, 0, 0, 255}},       {"white", {255, 255, 255, 255}},  {"red", {255, 0, 0, 255}},
    {"green", {0, 128, 0, 255}},     {"lime", {0, 255, 0, 255}},       {"blue", {0, 0, 255, 255}},
    {"yellow", {255, 255, 0, 255}},  {"cyan", {0, 255, 255, 255}},     {"magenta", {255, 0, 255, 255}},
    {"orange", {255, 165, 0, 255}},  {"purple", {128, 0, 128, 255}},   {"brown", {165, 42, 42, 255}},
    {"grey", {128, 128, 128, 255}},  {"gray", {128, 128, 128, 255}},   {"silver", {192, 192, 192, 255}},
    {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},     {"maroon", {128, 0, 0, 255}},
    {"olive", {128, 128, 0, 255}},   {"aqua", {0, 255, 255, 255}},     {"darkblue", {0, 0, 160, 255}},
    {"lightblue", {173, 216, 230, 255}},
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One UTF-8 character at `i` (moved past it); U+FFFD for a broken sequence.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<std::size_t>(k));
    if ((b >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Characters between which a line may break with no blank: the ideographs,
// kana and Hangul of the three East Asian scripts.
bool breaksAnywhere(char32_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

struct FontKey {
  int file;
  int pixels;
  int style;
  bool hinted = true;  ///< fitted to the pixel grid: sharper, and dear to set at each size
  bool operator==(const FontKey&) const = default;
};

// A stretch of one line drawn by one font in one look.
struct Piece {
  std::string text;
  FontKey font;
  Rgba8 color;
  bool blank = false;     ///< only spaces
  bool newline = false;    ///< a line break after it
  bool breakable = false;  ///< a line may break before it
  bool wide = false;       ///< one East Asian character
  int width = 0;
};

struct Line {
  std::size_t first = 0;
  std::size_t last = 0;  ///< one past
  int width = 0;
  int ascent = 0;
  int height = 0;
};

}  // namespace

std::span<const FontFile> fontChain() { return kChain; }

std::uint64_t nextImageSerial() { return engine::nextPictureSerial(); }

bool parseTagColor(std::string_view value, Rgba8& out) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value.front() == '#') {
    value.remove_prefix(1);
    std::array<int, 8> d{};
    for (std::size_t i = 0; i < value.size() && i < d.size(); ++i)
      if ((d[i] = hexDigit(value[i])) < 0) return false;
    const auto pair = [&](int k) { return static_cast<std::uint8_t>(d[k] * 16 + d[k + 1]); };
    const auto single = [&](int k) { return static_cast<std::uint8_t>(d[k] * 17); };
    switch (value.size()) {
      case 3:
        out = {single(0), single(1), single(2), 255};
        return true;
      case 4:
        out = {single(0), single(1), single(2), single(3)};
        return true;
      case 6:
        out = {pair(0), pair(2), pair(4), 255};
        return true;
      case 8:
        out = {pair(0), pair(2), pair(4), pair(6)};
        return true;
      default:
        return false;
    }
  }
  for (const NamedColor& n : kColorNames)
    if (equalsIgnoreCase(n.name, value)) {
      out = n.color;
      return true;
    }
  return false;
}

void parseRichText(std::string_view text, std::vector<RichRun>& out) {
  out.clear();
  enum class Tag { Bold, Italic, Color, Size };
  struct Open {
    Tag tag;
    RichRun look;  ///< the look before it opened
  };
  std::vector<Open> stack;
  RichRun look;
  std::size_t runStart = 0;
  std::size_t i = 0;
  const auto flush = [&](std::size_t end) {
    if (end > runStart) {
      RichRun r = look;
      r.text = text.substr(runStart, end - runStart);
      out.push_back(r);
    }
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const std::size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) break;
    std::string_view body = text.substr(i + 1, close - i - 1);
    if (body.find('<') != std::string_view::npos) {
      ++i;
      continue;
    }
    const bool closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    const std::size_t eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
    std::optional<Tag> tag;
    if (equalsIgnoreCase(name, "b")) tag = Tag::Bold;
    if (equalsIgnoreCase(name, "i")) tag = Tag::Italic;
    if (equalsIgnoreCase(name, "color")) tag = Tag::Color;
    if (equalsIgnoreCase(name, "size")) tag = Tag::Size;
    // Tags that only place images or materials have no look here; they vanish.
    const bool silent = equalsIgnoreCase(name, "material") || equalsIgnoreCase(name, "quad");
    if (!tag && !silent) {
      ++i;
      continue;
    }
    flush(i);
    if (tag && closing) {
      // Closes the innermost tag of its kind, and those opened inside it.
      for (std::size_t k = stack.size(); k-- > 0;)
        if (stack[k].tag == *tag) {
          look = stack[k].look;
          stack.resize(k);
          break;
        }
    } else if (tag) {
      stack.push_back({*tag, look});
      switch (*tag) {
        case Tag::Bold:
          look.bold = true;
          break;
        case Tag::Italic:
          look.italic = true;
          break;
        case Tag::Color:
          look.hasColor = parseTagColor(value, look.color) || look.hasColor;
          break;
        case Tag::Size: {
          float points = 0.f;
          const std::string v(value);
          if (std::sscanf(v.c_str(), "%f", &points) == 1 && points > 0.f) look.points = points;
          break;
        }
      }
    }
    i = close + 1;
    runStart = i;
  }
  flush(text.size());
}

// ---- the painter --------------------------------------------------------------

struct TextPainter::Impl {
  enum class State { Unknown, Ready, Failed };

  struct OpenFont {
    FontKey key;
    TTF_Font* font;
    std::uint64_t lastUsed = 0;
  };
  struct Entry {
    PixelImage image;
    bool empty = false;
    std::uint64_t lastUsed = 0;
  };
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

  // A font file mapped into memory: the font engine reads its glyphs from
  // there instead of seeking and reading the file for each.
  struct Mapped {
    void* data = nullptr;
    std::size_t size = 0;
  };

  State state = State::Unknown;
  bool initialised = false;
  std::vector<int> files;           ///< chain indices whose files exist
  std::vector<Mapped> mapped;       ///< one per entry of `files`; empty where the mapping failed
  /// One per entry of `files`, opened when a character is first looked for
  /// past the fonts before it (a collection's tables are megabytes).
  std::vector<TTF_Font*> probes;
  std::vector<bool> probed;
  std::vector<OpenFont> fonts;
  std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> cache;
  // The last size drawn of each text and look, by everything of the key but
  // the size: a moving size's stand-in.
  struct Drawn {
    std::string key;
    int pixelSize = 0;
    int wrap = 0;
  };
  std::unordered_map<std::string, Drawn, StringHash, std::equal_to<>> lastDrawn;
  std::string key;
  std::string look;
  std::uint64_t now = 0;  ///< the frame being drawn
  std::vector<RichRun> runs;
  std::vector<Piece> pieces;
  std::vector<Line> lines;
  std::string segment;

  ~Impl() {
    for (OpenFont& f : fonts) TTF_CloseFont(f.font);
    for (TTF_Font* f : probes)
      if (f) TTF_CloseFont(f);
    if (initialised) TTF_Quit();
    for (const Mapped& m : mapped)
      if (m.data) munmap(m.data, m.size);
  }

  static Mapped map(const char* path) {
    Mapped m;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return m;
    struct stat st {};
    // The font engine reads memory through an int-sized stream.
    if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= std::numeric_limits<int>::max()) {
      void* data = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) m = {data, static_cast<std::size_t>(st.st_size)};
    }
    ::close(fd);
    return m;
  }

  // From its mapping where it has one, else from the file.
  TTF_Font* open(std::size_t fileIndex, int pixels) {
    const FontFile& file = kChain[files[fileIndex]];
    const Mapped& m = mapped[fileIndex];
    if (!m.data) return TTF_OpenFontIndex(file.path, pixels, file.face);
    SDL_RWops* rw = SDL_RWFromConstMem(m.data, static_cast<int>(m.size));
    return rw ? TTF_OpenFontIndexRW(rw, 1, pixels, file.face) : nullptr;
  }

  // The font of `files[k]` that says which characters it has; null, told
  // once, when it does not open (its characters fall to the next font).
  TTF_Font* probe(std::size_t k) {
    if (!probed[k]) {
      probed[k] = true;
      probes[k] = open(k, kProbePoints);
      if (!probes[k]) engine::log().warn("font '{}' did not open ({})", kChain[files[k]].path, TTF_GetError());
    }
    return probes[k];
  }

  void fail(const std::string& why) {
    state = State::Failed;
    engine::log().warn("texts are not drawn: {}", why);
  }

  bool start() {
    if (state != State::Unknown) return state == State::Ready;
    if (TTF_Init() != 0) {
      fail(fmt::format("the font engine did not start ({})", TTF_GetError()));
      return false;
    }
    initialised = true;
    for (std::size_t i = 0; i < std::size(kChain); ++i) {
      const FontFile& f = kChain[i];
      std::error_code ec;
      if (!std::filesystem::is_regular_file(f.path, ec)) {
        engine::log().info("font '{}' is not installed: its scripts fall to the next font", f.path);
        continue;
      }
      files.push_back(static_cast<int>(i));
      mapped.push_back(map(f.path));
      probes.push_back(nullptr);
      probed.push_back(false);
      // The first font that opens is asked at once, so texts can be drawn.
      if (probes.size() > 1 && probes.front()) continue;
      if (!probe(files.size() - 1)) {
        if (mapped.back().data) munmap(mapped.back().data, mapped.back().size);
        mapped.pop_back();
        files.pop_back();
        probes.pop_back();
        probed.pop_back();
      }
    }
    if (files.empty()) {
      fail("no font of the chain opened");
      return false;
    }
    state = State::Ready;
    return true;
  }

  /// Position in `files` of the first font with the character; -1 when none.
  int fontFor(char32_t c) {
    for (std::size_t k = 0; k < probes.size(); ++k)
      if (TTF_Font* f = probe(k); f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) return static_cast<int>(k);
    return -1;
  }

  // The font of the key's file, style and hinting at the key's size. A
  // size is set on an open font rather than opened anew: opening costs more
  // than drawing a short text (the shaper plans each font's features afresh),
  // and texts whose size moves pass through many sizes. A hinted font keeps
  // a few sizes open apart, as setting a size forgets the glyphs fitted at
  // the last one and a frame's new texts (a counter, a popping label) come
  // at sizes in turn. Callers use it before asking for another.
  TTF_Font* font(const FontKey& k) {
    constexpr int kHintedSizes = 4;
    auto reuse = fonts.end();
    int sizes = 0;
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
      OpenFont& f = *it;
      if (f.key.file != k.file || f.key.style != k.style || f.key.hinted != k.hinted) continue;
      if (f.key.pixels == k.pixels) {
        f.lastUsed = now;
        return f.font;
      }
      ++sizes;
      if (reuse == fonts.end() || f.lastUsed < reuse->lastUsed) reuse = it;
    }
    if (reuse != fonts.end() && (!k.hinted || sizes >= kHintedSizes)) {
      if (TTF_SetFontSize(reuse->font, k.pixels) == 0) {
        reuse->key.pixels = k.pixels;
        reuse->lastUsed = now;
        return reuse->font;
      }
      // Its size is unknown now: opened afresh below.
      TTF_CloseFont(reuse->font);
      fonts.erase(reuse);
    }
    const FontFile& file = kChain[files[static_cast<std::size_t>(k.file)]];
    TTF_Font* f = open(static_cast<std::size_t>(k.file), k.pixels);
    if (!f) {
      engine::log().warn("font '{}' did not open at {} px ({})", file.path, k.pixels, TTF_GetError());
      return nullptr;
    }
    TTF_SetFontStyle(f, k.style);
    if (!k.hinted) TTF_SetFontHinting(f, TTF_HINTING_NONE);
    if (file.script) TTF_SetFontScriptName(f, file.script);
    fonts.push_back({k, f, now});
    return f;
  }

  int measure(const Piece& p) {
    TTF_Font* f = font(p.font);
    int w = 0, h = 0;
    if (f) TTF_SizeUTF8(f, p.text.c_str(), &w, &h);
    return w;
  }

  void split(const TextRequest& r) {
    pieces.clear();
    if (r.richText) {
      parseRichText(r.text, runs);
    } else {
      runs.assign(1, RichRun{});
      runs.front().text = r.text;
    }
    int lastFont = 0;
    // A moving size is seen only in passing: its fonts skip the hinting,
    // which runs each font's programs anew at every size.
    const bool hinted = !r.sizeMoving;
    for (const RichRun& run : runs) {
      const int pixels = std::clamp(
          run.points > 0.f ? static_cast<int>(std::lround(run.points * r.pixelsPerPoint)) : r.pixelSize, 4, 256);
      const int style = ((r.bold || run.bold) ? TTF_STYLE_BOLD : 0) | ((r.italic || run.italic) ? TTF_STYLE_ITALIC : 0);
      const Rgba8 color = run.hasColor ? run.color : r.color;
      std::size_t i = 0;
      while (i < run.text.size()) {
        const std::size_t at = i;
        const char32_t c = decodeUtf8(run.text, i);
        const std::string_view bytes = run.text.substr(at, i - at);
        if (c == '\r') continue;
        if (c == '\n') {
          if (pieces.empty() || pieces.back().newline)
            pieces.push_back({"", {lastFont, pixels, style, hinted}, color, true});
          pieces.back().newline = true;
          continue;
        }
        const bool blank = c == ' ' || c == '\t';
        int f = blank ? lastFont : fontFor(c);
        if (f < 0) f = lastFont;  // drawn as the font's missing-glyph box
        lastFont = f;
        const FontKey key{f, pixels, style, hinted};
        const bool wide = breaksAnywhere(c);
        Piece* back = pieces.empty() || pieces.back().newline ? nullptr : &pieces.back();
        // A piece is a word, its blanks, or one East Asian character; a word
        // changing its look midway is several pieces that do not break.
        if (back && !wide && !back->wide && back->blank == blank && back->font == key && back->color == color) {
          back->text.append(bytes.data(), bytes.size());
          continue;
        }
        Piece p;
        p.text.assign(bytes.data(), bytes.size());
        p.font = key;
        p.color = color;
        p.blank = blank;
        p.wide = wide;
        // Blanks hang at the end of a line; lines break after them and around wide characters.
        p.breakable = back && !blank && (back->blank || wide || back->wide);
        pieces.push_back(std::move(p));
      }
    }
  }

  void layOut(int wrap) {
    lines.clear();
    for (Piece& p : pieces) p.width = p.text.empty() ? 0 : measure(p);
    Line line;
    int x = 0;
    const auto close = [&](std::size_t end) {
      line.last = end;
      lines.push_back(line);
      line = Line{};
      line.first = end;
      x = 0;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      if (wrap > 0 && p.breakable && i > line.first) {
        int chunk = 0;
        for (std::size_t j = i; j < pieces.size(); ++j) {
          if (j > i && pieces[j].breakable) break;
          if (!pieces[j].blank) chunk += pieces[j].width;
          if (pieces[j].newline) break;
        }
        if (x + chunk > wrap) close(i);
      }
      x += p.width;
      if (p.newline) close(i + 1);
    }
    if (line.first < pieces.size()) close(pieces.size());
  }

  // Consecutive pieces of a line that one font draws in one colour, trailing blanks left out.
  template <class Fn>
  void forEachSegment(const Line& line, Fn&& fn) {
    std::size_t end = line.last;
    while (end > line.first && pieces[end - 1].blank) --end;
    std::size_t i = line.first;
    while (i < end) {
      std::size_t j = i + 1;
      while (j < end && pieces[j].font == pieces[i].font && pieces[j].color == pieces[i].color) ++j;
      segment.clear();
      for (std::size_t k = i; k < j; ++k) segment += pieces[k].text;
      if (!segment.empty()) fn(pieces[i], segment);
      i = j;
    }
  }

  const PixelImage* render(const TextRequest& r, std::uint64_t frame, float& scale);
  const PixelImage* draw(const TextRequest& r, int pixelSize, int wrap, std::uint64_t frame);

  // The last size drawn of the same text and look, when it is near enough
  // to be scaled to `pixelSize` and its line breaks fall about where this
  // size's would.
  const PixelImage* standIn(int pixelSize, int wrap, std::uint64_t frame, float& scale) {
    const auto drawn = lastDrawn.find(std::string_view(look));
    if (drawn == lastDrawn.end()) return nullptr;
    const Drawn& d = drawn->second;
    const float ratio = static_cast<float>(pixelSize) / static_cast<float>(d.pixelSize);
    if (ratio < 1.f / kAhead || ratio > kNearAbove) return nullptr;
    if ((d.wrap == 0) != (wrap == 0)) return nullptr;
    if (wrap != 0) {
      constexpr float kSlack = 0.05f;
      const float wraps = static_cast<float>(wrap) / (static_cast<float>(d.wrap) * ratio);
      if (std::fabs(wraps - 1.f) > kSlack) return nullptr;
    }
    const auto it = cache.find(std::string_view(d.key));
    if (it == cache.end() || it->second.empty) return nullptr;
    it->second.lastUsed = frame;
    scale = ratio;
    return &it->second.image;
  }

  void makeKey(int pixelSize, float pixelsPerPoint, int wrap) {
    key.clear();
    fmt::format_to(std::back_inserter(key), "{}|{}|{}|", pixelSize, pixelsPerPoint, wrap);
    key.append(look);
  }

  const PixelImage* drawAndKeep(const TextRequest& r, int pixelSize, int wrap, std::uint64_t frame) {
    const PixelImage* image = draw(r, pixelSize, wrap, frame);
    if (image) {
      Drawn& d = lastDrawn[look];
      d.key = key;
      d.pixelSize = pixelSize;
      d.wrap = wrap;
    }
    return image;
  }
};

const PixelImage* TextPainter::Impl::render(const TextRequest& r, std::uint64_t frame, float& scale) {
  scale = 1.f;
  now = frame;
  if (r.text.empty() || !start()) return nullptr;
  const int pixelSize = std::clamp(r.pixelSize, kSmallest, kLargest);
  const int wrap = std::max(r.wrapWidth, 0);
  look.clear();
  fmt::format_to(std::back_inserter(look), "{}|{}|{}|{}|{}|{}|{}|{}|", r.richText, r.bold, r.italic,
                 static_cast<int>(r.align), r.color.r, r.color.g, r.color.b, r.color.a);
  look.append(r.text);
  makeKey(pixelSize, r.pixelsPerPoint, wrap);
  if (auto it = cache.find(std::string_view(key)); it != cache.end()) {
    it->second.lastUsed = frame;
    return it->second.empty ? nullptr : &it->second.image;
  }
  if (!r.sizeMoving) return drawAndKeep(r, pixelSize, wrap, frame);
  if (const PixelImage* image = standIn(pixelSize, wrap, frame, scale)) return image;
  // A growing text is drawn ahead of its size, so that the next frames'
  // sizes find it near; a shrinking one at its size.
  const auto drawn = lastDrawn.find(std::string_view(look));
  if (drawn != lastDrawn.end() && drawn->second.pixelSize > pixelSize) return drawAndKeep(r, pixelSize, wrap, frame);
  const int ahead = std::min(kLargest, static_cast<int>(std::lround(static_cast<float>(pixelSize) * kAhead)));
  const float grown = static_cast<float>(ahead) / static_cast<float>(pixelSize);
  TextRequest big = r;
  big.pixelsPerPoint = r.pixelsPerPoint * grown;
  const int bigWrap = wrap == 0 ? 0 : std::max(1, static_cast<int>(std::lround(static_cast<float>(wrap) * grown)));
  makeKey(ahead, big.pixelsPerPoint, bigWrap);
  if (auto it = cache.find(std::string_view(key)); it != cache.end() && !it->second.empty) {
    it->second.lastUsed = frame;
    scale = 1.f / grown;
    return &it->second.image;
  }
  const PixelImage* image = drawAndKeep(big, ahead, bigWrap, frame);
  if (image) scale = 1.f / grown;
  return image;
}

const PixelImage* TextPainter::Impl::draw(const TextRequest& r, int pixelSize, int wrap, std::uint64_t frame) {
  Entry& entry = cache[key];
  entry.lastUsed = frame;
  entry.empty = true;
  TextRequest sized = r;
  sized.pixelSize = pixelSize;
  split(sized);
  layOut(wrap);
  // Line sizes from the segments as they are drawn, so shaping and kerning count.
  int width = 0, height = 0;
  for (Line& line : lines) {
    line.width = 0;
    line.ascent = 0;
    line.height = 0;
    for (std::size_t k = line.first; k < line.last; ++k) {
      if (TTF_Font* f = font(pieces[k].font)) {
        line.ascent = std::max(line.ascent, TTF_FontAscent(f));
        line.height = std::max(line.height, TTF_FontHeight(f));
      }
    }
    forEachSegment(line, [&](const Piece& p, const std::string& text) {
      int w = 0, h = 0;
      if (TTF_Font* f = font(p.font)) TTF_SizeUTF8(f, text.c_str(), &w, &h);
      line.width += w;
    });
    width = std::max(width, line.width);
    height += line.height;
  }
  if (width <= 0 || height <= 0) return nullptr;
  PixelImage& image = entry.image;
  image.width = width;
  image.height = height;
  image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  image.serial = nextImageSerial();
  bool drawn = false;
  int top = 0;
  for (const Line& line : lines) {
    const int slack = width - line.width;
    int x = r.align == engine::TextAlignment::Center  ? slack / 2
            : r.align == engine::TextAlignment::Right ? slack
                                                      : 0;
    forEachSegment(line, [&](const Piece& p, const std::string& text) {
      TTF_Font* f = font(p.font);
      if (!f) return;
      SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
      if (!s) return;  // only blanks
      if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
      const SDL_PixelFormat* pf = s->format;
      const int y0 = top + line.ascent - TTF_FontAscent(f);
      for (int y = 0; y < s->h; ++y) {
        const int ty = y0 + y;
        if (ty < 0 || ty >= height) continue;
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int sx = 0; sx < s->w; ++sx) {
          const int tx = x + sx;
          if (tx < 0 || tx >= width) continue;
          const int coverage = static_cast<int>((row[sx] & pf->Amask) >> pf->Ashift);
          const int a = (coverage * p.color.a + 127) / 255;
          if (a == 0) continue;
          std::uint8_t* d = &image.rgba[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(tx)) *
                                        4];
          // Straight-alpha "over": glyphs of neighbouring segments may touch.
          const int da = d[3] * (255 - a) / 255;
          const int outA = a + da;
          for (int c = 0; c < 3; ++c) {
            const int src = c == 0 ? p.color.r : c == 1 ? p.color.g : p.color.b;
            d[c] = static_cast<std::uint8_t>((src * a + d[c] * da + outA / 2) / outA);
          }
          d[3] = static_cast<std::uint8_t>(outA);
          drawn = true;
        }
      }
      if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
      x += s->w;
      SDL_FreeSurface(s);
    });
    top += line.height;
  }
  if (!drawn) return nullptr;
  entry.empty = false;
  return &image;
}

float tallestText(const TextRequest& r) {
  // A line of any font of the chain is under 1.7 times its pixel size; bold
  // and the rounding of sizes add a little.
  constexpr float kLinePerPixel = 3.f;
  std::vector<RichRun> runs;
  if (r.richText) {
    parseRichText(r.text, runs);
  } else {
    runs.assign(1, RichRun{});
    runs.front().text = r.text;
  }
  const int pixelSize = std::clamp(r.pixelSize, kSmallest, kLargest);
  int largest = pixelSize;
  // A line ends at a newline or before a piece that may break: one after
  // blanks, and each East Asian character and the one after it.
  int lines = 1;
  for (const RichRun& run : runs) {
    // A moving size's stand-in may be the same text drawn for other points:
    // its tags' sizes are then any.
    if (run.points > 0.f) {
      const int tagged = std::clamp(static_cast<int>(std::lround(run.points * r.pixelsPerPoint)), kSmallest, kLargest);
      largest = std::max(largest, r.sizeMoving ? kLargest : tagged);
    }
    std::size_t i = 0;
    while (i < run.text.size()) {
      const char32_t c = decodeUtf8(run.text, i);
      if (c == '\n' || c == ' ' || c == '\t') ++lines;
      else if (breaksAnywhere(c)) lines += 2;
    }
  }
  // A stand-in for a moving size is drawn up to this much larger.
  return static_cast<float>(lines) * kLinePerPixel * static_cast<float>(largest) * kNearAbove + 2.f;
}

TextPainter::TextPainter() : impl_(std::make_unique<Impl>()) {}
TextPainter::~TextPainter() = default;

bool TextPainter::available() { return impl_->start(); }

char32_t TextPainter::missingGlyph(std::string_view text) {
  if (!available()) return text.empty() ? 0 : 0xFFFD;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = decodeUtf8(text, i);
    if (c == '\n' || c == '\r' || c == '\t') continue;
    if (impl_->fontFor(c) < 0) return c;
  }
  return 0;
}

void TextPainter::evict(std::uint64_t frame) {
  const std::size_t before = impl_->cache.size();
  std::erase_if(impl_->cache, [frame](const auto& e) { return e.second.lastUsed + kCacheFrames < frame; });
  if (impl_->cache.size() != before)
    std::erase_if(impl_->lastDrawn, [this](const auto& e) { return !impl_->cache.contains(e.second.key); });
  // A look not drawn anew for a while keeps no font open: the images are copies.
  std::erase_if(impl_->fonts, [frame](const Impl::OpenFont& f) {
    if (f.lastUsed + kCacheFrames >= frame) return false;
    TTF_CloseFont(f.font);
    return true;
  });
}

const PixelImage* TextPainter::render(const TextRequest& r, std::uint64_t frame) {
  float scale = 1.f;
  TextRequest exact = r;
  exact.sizeMoving = false;
  return impl_->render(exact, frame, scale);
}

const PixelImage* TextPainter::render(const TextRequest& r, std::uint64_t frame, float& scale) {
  return impl_->render(r, frame, scale);
}

}  // namespace app
