// The room characters: one home frame with all six characters walking
// between props (target under 1 ms headless), and one path query across the
// living room around its props.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/navigation.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "scenes/game_scenes.h"
#include "story/npc_manager.h"
#include "story/room_layout.h"

namespace {

namespace fs = std::filesystem;

void BM_HomeFrameAllCharactersWalking(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("corvalin-story-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  DataManager::setDataFolder(folder);
  {
    // The inner scope ends the world and then the store before the folder is deleted below, as
    // locals are destroyed in reverse order.
    engine::PreferenceStore store(folder / "prefs.sqlite");
    engine::setCurrentPrefs(&store);
    engine::World world;
    scenes::registerGameScenes(world);
    world.scenes().loadScene("RoomTest");
    // Half a simulated second passes before the characters are fetched, so this start-up work
    // stays out of the timing.
    for (int i = 0; i < 30; ++i) world.tick(1.f / 60.f);
    NPCManager* m = world.findObjectOfType<NPCManager>();
    std::vector<ThirdPersonCharacter*> all;
    for (int i = 0; i < kNPCCount; ++i)
      if (ThirdPersonCharacter* c = m->GetNPC(static_cast<NPC_ID>(i))) {
        c->patrolAbilityEnable = false;
        // Starting places lie two units apart along x: index 0 at -5, index 5 at 5.
        c->TeleportIn(glm::vec3(-5.f + 2.f * static_cast<float>(i), 0.f, -5.5f));
        all.push_back(c);
      }
    // One counter serves all the characters, so successive requests go to successive props and
    // wrap at the end of the list.
    std::size_t next = 0;
    const std::vector<PropSpot>& props = m->room().props;
    for (auto _ : state) {
      for (ThirdPersonCharacter* c : all)
        if (!c->IsCharacterWalking()) {
          // Only the tick is meant to count, so choosing a new target for a character that has
          // stopped is kept off the clock.
          state.PauseTiming();
          c->SetTarget(props[next++ % props.size()]);
          state.ResumeTiming();
        }
      world.tick(1.f / 60.f);
    }
    // The current store is a local of this scope, so the pointer to it is cleared before it dies.
    engine::setCurrentPrefs(nullptr);
  }
  DataManager::setDataFolder({});
  fs::remove_all(folder);
}
BENCHMARK(BM_HomeFrameAllCharactersWalking)->Unit(benchmark::kMicrosecond);

void BM_PathAcrossTheLivingRoom(benchmark::State& state) {
  engine::NavFloor floor;
  // The floor is filled once, outside the loop, leaving just the query to be timed.
  room_layout::fillFloor(room_layout::builtIn(1), floor);
  for (auto _ : state) {
    auto path = floor.findPath({-2.25f, -5.5f}, {5.5f, 0.6f}, 0.25f);
    benchmark::DoNotOptimize(path);
  }
}
BENCHMARK(BM_PathAcrossTheLivingRoom)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
