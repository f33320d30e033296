/*
 * Keeps the schedule solely in the preference store: each call loads the whole list, and those
 * that change it write the whole list back through `save`. Calls that change it must therefore not
 * overlap, or the later write would undo the earlier one. Records that `load` rejects disappear
 * from the store at the next save.
 */
#include "shell/services/local_notifications.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/prefs.h"

namespace shell {
namespace {

constexpr std::string_view kKey = "scheduledNotifications";

std::vector<LocalNotification> load() {
  std::vector<LocalNotification> out;
  const std::string text = engine::prefs().getString(kKey);
  if (text.empty()) return out;
  // With exceptions turned off, malformed text gives a discarded value, which fails the array test
  // below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_array()) {
    engine::log().error("\"{}\" cannot be read; the schedule starts empty", kKey);
    return out;
  }
  // A missing or non-string title or text reads as empty and does not cost the record.
  auto field = [](const nlohmann::json& e, const char* key) {
    const auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  for (const nlohmann::json& e : j) {
    const auto id = e.is_object() ? e.find("id") : e.end();
    // An unsigned due time above the signed maximum is refused below: converted,
    // 9223372036854775808 would turn negative and count as due at once.
    const auto due = e.is_object() ? e.find("due") : e.end();
    // Ids are ints and due times whole ticks; any other record is dropped.
    if (id == e.end() || due == e.end() || !id->is_number_integer() || !due->is_number_integer() ||
        (due->is_number_unsigned() && due->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<long long>::max())) ||
        id->get<long long>() < 0 || id->get<long long>() > std::numeric_limits<int>::max()) {
      engine::log().error("\"{}\": a record that is not a notification is dropped", kKey);
      continue;
    }
    out.push_back({static_cast<int>(id->get<long long>()), due->get<long long>(), field(e, "title"), field(e, "text")});
  }
  return out;
}

// Title and text must be valid UTF-8: `dump` throws on other bytes, before the stored schedule is
// replaced.
void save(const std::vector<LocalNotification>& all) {
  nlohmann::json j = nlohmann::json::array();
  for (const LocalNotification& n : all) j.push_back({{"id", n.id}, {"due", n.due}, {"title", n.title}, {"text", n.text}});
  engine::prefs().setString(kKey, j.dump());
}

}  // namespace

int LocalNotifications::schedule(long long due, const std::string& title, const std::string& text) {
  std::vector<LocalNotification> all = load();
  // Ids are drawn apart from the game's seeded generator, which replays depend on.
  static std::mt19937 ids{std::random_device{}()};
  std::uniform_int_distribution<int> draw(0, std::numeric_limits<int>::max() - 1);
  // Drawn again while a stored notification has the same id, since `cancel` removes by id alone.
  int id = draw(ids);
  while (std::any_of(all.begin(), all.end(), [id](const LocalNotification& n) { return n.id == id; })) id = draw(ids);
  all.push_back({id, due, title, text});
  save(all);
  return id;
}

void LocalNotifications::cancel(int id) {
  std::vector<LocalNotification> all = load();
  const auto end = std::remove_if(all.begin(), all.end(), [id](const LocalNotification& n) { return n.id == id; });
  // An unknown id leaves without writing to the store.
  if (end == all.end()) return;
  all.erase(end, all.end());
  save(all);
}

std::vector<LocalNotification> LocalNotifications::pending() { return load(); }

std::vector<LocalNotification> LocalNotifications::takeDue(long long now) {
  std::vector<LocalNotification> all = load();
  std::vector<LocalNotification> due;
  std::vector<LocalNotification> later;
  // A due time equal to `now` is taken: at 100, one due at 100 goes and one due at 101 stays.
  for (LocalNotification& n : all) (n.due <= now ? due : later).push_back(std::move(n));
  if (due.empty()) return due;
  // Saved before returning, so the next call does not hand out the same ones again.
  save(later);
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.due < b.due; });
  return due;
}

long long LocalNotifications::nextDue() {
  long long next = std::numeric_limits<long long>::max();
  // Overdue ones count too, so the result may lie in the past.
  for (const LocalNotification& n : load()) next = std::min(next, n.due);
  return next;
}

}  // namespace shell
