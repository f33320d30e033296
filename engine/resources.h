#pragma once
// Assets by path: text assets and sprites, read from the assets folder or registered in
// memory (built-in assets, tests). Paths are relative, "/"-separated and must stay inside
// the assets folder; anything else is refused with a log line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

/// An image asset; the engine is headless, so only its identity and size are kept.
struct Sprite {
  std::string path;  ///< resource path it was loaded by, e.g. "GUI_Hints/moves"
  std::string name;  ///< last path component, e.g. "moves"
  int width = 0;     ///< pixels
  int height = 0;    ///< pixels

  bool operator==(const Sprite&) const = default;
};

class Resources {
 public:
  /// Root is the packaged assets folder: `defaultAssetsRoot(executablePath())`.
  Resources();
  explicit Resources(std::filesystem::path root);

  void setRoot(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }

  /// The text of "<root>/<path>", trying the extensions "", ".txt" and ".csv" in that
  /// order; registered text wins over files. Absent (and logged) when nothing matches.
  std::optional<std::string> loadText(std::string_view path) const;
  /// Whether `loadText` would find the text; logs only a refused path.
  bool exists(std::string_view path) const;
  void addText(std::string_view path, std::string text);

  /// A registered sprite, else the file "<root>/<path>.png" with the size from its header.
  std::optional<Sprite> loadSprite(std::string_view path) const;
  void addSprite(std::string_view path, int width, int height);

  /// Moves whenever the root or a registered asset changes: what a caller kept of an
  /// earlier answer is stale once it moved.
  std::uint64_t changes() const { return changes_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  template <typename T>
  using Registry = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

  std::optional<std::filesystem::path> resolve(std::string_view path, std::string_view extension) const;

  std::filesystem::path root_;
  Registry<std::string> texts_;
  Registry<Sprite> sprites_;
  /// Sprites read from files: a room asks for the same looks again and again,
  /// and each read walks the folders to check the path.
  mutable Registry<Sprite> read_;
  /// An absolute root with its links followed, found once: every file read is checked against it.
  mutable std::optional<std::filesystem::path> realRoot_;
  std::uint64_t changes_ = 0;
};

/// The running program's file; empty where the system does not say.
std::filesystem::path executablePath();

/// The packaged assets folder of a program at `executable`: "assets" beside it (a build
/// folder links it to the source tree's), else "../share/corvalin/assets" from its folder
/// (an installed program), else "assets" in the working folder.
std::filesystem::path defaultAssetsRoot(const std::filesystem::path& executable);

/// The process-wide resources.
Resources& resources();

}  // namespace engine
