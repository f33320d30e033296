/*
 * Turns relative asset paths into texts and sprite sizes. A load refuses absolute paths and paths
 * with "..", looks among the registered assets, and only then goes to disk through resolve(),
 * which follows links and checks that the real file lies under the real root. Sprite sizes read
 * from files stay in read_ until setRoot() clears it, while text files are read anew on each load.
 * The const lookups fill these caches without a lock, so threads sharing an instance must
 * synchronize.
 */
#include "engine/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kTextExtensions{"", ".txt", ".csv"};

// Relative, no ".." component, no NUL: a path that cannot name anything above the root.
bool isSafeRelative(std::string_view path) {
  // The path later reaches open() as a C string, which would end at a NUL and name a different
  // file from the one checked here.
  if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    // After the last slash find() gives npos, which min() cuts to the path's end so the final
    // component is tested too. "a/.." gives "a", then "..", and is refused; "a..b" is one
    // component and passes.
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (path.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

bool refused(std::string_view path) {
  if (isSafeRelative(path)) return false;
  log().warn("Resources: refused the path \"{}\": asset paths are relative and stay inside the assets folder", path);
  return true;
}

// Compares whole components, so "/data/assets2" is not inside "/data/assets" although the strings
// share a prefix. An outer path ending in a slash has an empty last component, which the second
// test lets pass.
bool isInside(const fs::path& inner, const fs::path& outer) {
  auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

std::string withExtension(std::string_view path, std::string_view extension) {
  std::string out(path);
  out += extension;
  return out;
}

// An empty file gives an empty string; only a failed open or read gives nullopt.
std::optional<std::string> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  // Editors often save a UTF-8 byte order mark; it is not part of the first cell.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

std::uint32_t bigEndian32(const unsigned char* p) {
  // Each byte is widened before its shift, because a plain byte promotes to int and 0x80 or more
  // shifted by 24 would reach the sign bit. Bytes 0, 0, 1, 0 give 256.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// The real path of `file` with its links followed, when it is a regular file.
// The system names the file it opened in a few calls, where following the
// links part by part asks once for each folder above it.
std::optional<fs::path> realRegularFile(const fs::path& file, std::error_code& ec) {
  // O_PATH locates the file without opening its contents, so a file without read permission still
  // resolves and fails only when it is read.
  const int fd = ::open(file.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<fs::path> real;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char opened[32];
    std::snprintf(opened, sizeof opened, "/proc/self/fd/%d", fd);
    real = fs::read_symlink(opened, ec);
    // Without /proc, the links are followed part by part.
    if (ec || real->empty() || !real->is_absolute()) real = fs::canonical(file, ec);
    if (ec) real.reset();
  }
  ::close(fd);
  return real;
}

}  // namespace

fs::path executablePath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

fs::path defaultAssetsRoot(const fs::path& executable) {
  if (!executable.empty()) {
    const fs::path dir = executable.parent_path();
    for (const fs::path& candidate : {dir / "assets", dir / ".." / "share" / "corvalin" / "assets"}) {
      std::error_code ec;
      // With the error code, a folder that cannot be checked counts as absent instead of throwing.
      // Normalising turns "/usr/bin/../share" into "/usr/share".
      if (fs::is_directory(candidate, ec)) return candidate.lexically_normal();
    }
  }
  return fs::path("assets");
}

Resources::Resources() : Resources(defaultAssetsRoot(executablePath())) {}

Resources::Resources(fs::path root) : root_(std::move(root)) {}

void Resources::setRoot(fs::path root) {
  root_ = std::move(root);
  // Cached sprites and the resolved root belong to the old folder and must go with it; registered
  // assets stay.
  read_.clear();
  realRoot_.reset();
  ++changes_;
}

// The file for a checked path, when it is a regular file that resolves inside the root
// (a symbolic link inside the assets folder must not lead out of it either).
std::optional<fs::path> Resources::resolve(std::string_view path, std::string_view extension) const {
  const fs::path file = root_ / fs::path(withExtension(path, extension));
  std::error_code ec;
  const std::optional<fs::path> real = realRegularFile(file, ec);
  if (!real) return std::nullopt;
  // A relative root depends on the working folder, so it is resolved again each time; an absolute
  // one is resolved once and reused.
  if (!realRoot_ || !root_.is_absolute()) {
    fs::path realRoot = fs::weakly_canonical(root_, ec);
    if (ec) return std::nullopt;
    realRoot_ = std::move(realRoot);
  }
  const fs::path& realFile = *real;
  if (!isInside(realFile, *realRoot_)) {
    log().warn("Resources: refused \"{}\": it leads outside the assets folder", file.string());
    return std::nullopt;
  }
  return realFile;
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
  if (refused(path)) return std::nullopt;
  // Every registered name is tried before the disk, so a registered "waves.csv" wins over a file
  // named plain "waves".
  for (std::string_view extension : kTextExtensions)
    if (auto it = texts_.find(withExtension(path, extension)); it != texts_.end()) return it->second;
  for (std::string_view extension : kTextExtensions) {
    const std::optional<fs::path> file = resolve(path, extension);
    if (!file) continue;
    // The first extension that resolves decides: if that file cannot be read, the later ones are
    // not tried.
    if (std::optional<std::string> text = readFile(*file)) return text;
    log().warn("Resources: could not read the text asset \"{}\"", file->string());
    return std::nullopt;
  }
  log().warn("Resources: no text asset \"{}\" in \"{}\"", path, root_.string());
  return std::nullopt;
}

bool Resources::exists(std::string_view path) const {
  if (refused(path)) return false;
  for (std::string_view extension : kTextExtensions) {
    if (texts_.contains(withExtension(path, extension))) return true;
    if (resolve(path, extension)) return true;
  }
  return false;
}

void Resources::addText(std::string_view path, std::string text) {
  // Stored under the exact path given: "waves.txt" is found by "waves" as well as "waves.txt".
  // Registering a path again replaces its text.
  texts_.insert_or_assign(std::string(path), std::move(text));
  ++changes_;
}

std::optional<Sprite> Resources::loadSprite(std::string_view path) const {
  if (refused(path)) return std::nullopt;
  // Registered sprites come before cached ones, so addSprite() overrides a size already read from
  // a file without clearing read_.
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  if (auto it = read_.find(path); it != read_.end()) return it->second;
  const std::optional<fs::path> file = resolve(path, ".png");
  if (!file) {
    log().warn("Resources: no sprite \"{}\" in \"{}\"", path, root_.string());
    return std::nullopt;
  }
  // Signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
  std::array<unsigned char, 24> header{};
  std::ifstream in(*file, std::ios::binary);
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A failed open or a file under 24 bytes leaves gcount() short, so the zeroed part of the header
  // is never taken for a size.
  const bool isPng = in.gcount() == static_cast<std::streamsize>(header.size()) &&
                     std::equal(std::begin(kSignature), std::end(kSignature), header.begin()) &&
                     std::equal(header.begin() + 12, header.begin() + 16, "IHDR");
  const std::uint32_t width = isPng ? bigEndian32(&header[16]) : 0;
  const std::uint32_t height = isPng ? bigEndian32(&header[20]) : 0;
  // Zero also stands for a file that failed the PNG test. The upper limit is the largest int,
  // which keeps the casts below from going negative.
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) {
    log().warn("Resources: \"{}\" is not a readable PNG image", file->string());
    return std::nullopt;
  }
  Sprite sprite;
  sprite.path = std::string(path);
  // For "GUI_Hints/moves" the slash is at 9, so the name starts at 10. Without a slash, npos + 1
  // wraps to 0 and the whole path is the name.
  sprite.name = sprite.path.substr(sprite.path.rfind('/') + 1);
  sprite.width = static_cast<int>(width);
  sprite.height = static_cast<int>(height);
  // Only successes are cached, so an image added after a failed load is found on the next call.
  read_.emplace(sprite.path, sprite);
  return sprite;
}

void Resources::addSprite(std::string_view path, int width, int height) {
  Sprite sprite;
  sprite.path = std::string(path);
  sprite.name = sprite.path.substr(sprite.path.rfind('/') + 1);
  sprite.width = width;
  sprite.height = height;
  sprites_.insert_or_assign(sprite.path, std::move(sprite));
  // Tells callers that compare changes() to drop the sprites they kept.
  ++changes_;
}

Resources& resources() {
  static Resources instance;
  return instance;
}

}  // namespace engine
